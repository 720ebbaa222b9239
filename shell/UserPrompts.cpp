/*
 * Implements the prompts with Qt's standard dialogs and message boxes. The file dialogs translate
 * between the caller's 0-based filter index and the filter text Qt expects. Both helpers split the
 * ";;"-separated filter string, so the index and the text refer to the same list.
 */
#include "shell/UserPrompts.hpp"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include "shell/ShellTexts.hpp"
#include "shell/UiText.hpp"

namespace vantrel::shell {

namespace {

// Gives the position of the chosen filter text. An unknown or empty text gives 0. For example, "A
// (*.a);;B (*.b)" with "B (*.b)" chosen gives 1.
int FilterIndex(const QString& filter, const QString& selected) {
    const QStringList entries = filter.split(QStringLiteral(";;"));
    const auto at = entries.indexOf(selected);
    return at < 0 ? 0 : static_cast<int>(at);
}

// An index outside the list gives an empty string instead of reading past the end.
QString FilterAt(const QString& filter, int index) {
    const QStringList entries = filter.split(QStringLiteral(";;"));
    return index >= 0 && index < entries.size() ? entries[index] : QString();
}

}  // namespace

void DialogPrompts::message(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, Tr(text::kAppName), text, QMessageBox::Ok, parent);
    box.exec();
}

ChosenFile DialogPrompts::openFile(QWidget* parent, const QString& filter, const FileStart& start) {
    QString selected = FilterAt(filter, start.filterIndex);
    // `selected` goes in as the starting filter and comes back holding the filter the user left
    // chosen. On cancel, the path is empty.
    const QString path = QFileDialog::getOpenFileName(parent, QString(), start.path, filter, &selected);
    return ChosenFile{path, FilterIndex(filter, selected)};
}

ChosenFile DialogPrompts::saveFile(QWidget* parent, const QString& filter, const FileStart& start) {
    QString selected = FilterAt(filter, start.filterIndex);
    const QString path = QFileDialog::getSaveFileName(parent, QString(), start.path, filter, &selected);
    return ChosenFile{path, FilterIndex(filter, selected)};
}

// Escape maps to cancel. Any outcome other than clicking Save or Discard, including closing the
// box, counts as Cancel.
PendingAnswer DialogPrompts::pendingWork(QWidget* parent, int pendingCount) {
    QMessageBox box(QMessageBox::Question, Tr(text::kAppName),
                    Tr(text::kPendingQuestion).arg(pendingCount), QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(Tr(text::kPendingSave), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(Tr(text::kPendingDiscard), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(Tr(text::kPendingCancel), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) return PendingAnswer::Save;
    if (box.clickedButton() == discard) return PendingAnswer::Discard;
    return PendingAnswer::Cancel;
}

QString DialogPrompts::folder(QWidget* parent, const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(
        parent, title, start.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) : start);
}

QString DialogPrompts::text(QWidget* parent, const QString& title, const QString& label) {
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, title, label, QLineEdit::Normal, QString(), &ok);
    // A cancelled dialog and accepted empty input both return an empty string, so callers cannot
    // tell them apart.
    return ok ? answer : QString();
}

}  // namespace vantrel::shell

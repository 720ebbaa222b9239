/*
 * Shows a long save's step text and progress bar in a dialog the user cannot close: close events
 * are ignored and reject does nothing, so only its owner's code can end it.
 */
#include "shell/SaveProgressDialog.hpp"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "shell/ShellTexts.hpp"
#include "shell/UiText.hpp"

namespace vantrel::shell {

SaveProgressDialog::SaveProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("saveProgressDialog"));
    // Runs before the widgets are built, which works because it sets only the window title.
    retranslate();
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setMinimumWidth(320);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 0);
    layout->addWidget(label_);
    layout->addWidget(bar_);
}

void SaveProgressDialog::setProgress(const QString& text, std::uint64_t done, std::uint64_t total) {
    label_->setText(text);
    if (total == 0) {
        bar_->setRange(0, 0);
    } else {
        bar_->setRange(0, 1000);
        // Thousandths as in the notice: done 1 of total 4 gives 250.
        bar_->setValue(static_cast<int>(done * 1000 / total));
    }
}

void SaveProgressDialog::retranslate() { setWindowTitle(Tr(text::kSavingCaption)); }

void SaveProgressDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QDialog::changeEvent(event);
}

void SaveProgressDialog::closeEvent(QCloseEvent* event) { event->ignore(); }
void SaveProgressDialog::reject() {}

}  // namespace vantrel::shell

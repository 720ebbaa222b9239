/*
 * Shows a batch run's progress and turns the user's Start, Abort and close actions into signals
 * instead of acting on them itself. Start emits startRequested only until setRunning is called.
 * After that, Escape and the window's close button emit abortRequested; before it, they emit
 * dismissed, so the owner decides when the dialog goes away. setProgress shows the picture and
 * entry counts, and setStep shows a step text with a bar measured in thousandths.
 */
#include "shell/BatchProgressDialog.hpp"

#include <algorithm>

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/EditorSession.hpp"
#include "shell/ShellTexts.hpp"
#include "shell/UiText.hpp"

namespace vantrel::shell {

BatchProgressDialog::BatchProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("batchProgressDialog"));
    auto* grid = new QGridLayout;
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("progressText"));
    text_->setReadOnly(true);
    entries_ = new QLineEdit(this);
    entries_->setObjectName(QStringLiteral("entriesText"));
    entries_->setReadOnly(true);
    progressLabel_ = new QLabel(this);
    entriesLabel_ = new QLabel(this);
    grid->addWidget(progressLabel_, 0, 0);
    grid->addWidget(text_, 0, 1);
    grid->addWidget(entriesLabel_, 1, 0);
    grid->addWidget(entries_, 1, 1);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("progressBar"));
    // A range of 0 to 1 at value 0 shows an empty bar, rather than the busy indicator that a 0 to
    // 0 range gives.
    bar_->setRange(0, 1);
    bar_->setValue(0);
    bar_->setMinimumWidth(300);

    start_ = new QPushButton(this);
    start_->setObjectName(QStringLiteral("startButton"));
    start_->setDefault(true);
    abort_ = new QPushButton(this);
    abort_->setObjectName(QStringLiteral("abortButton"));
    abort_->setAutoDefault(false);
    abort_->setEnabled(false);
    connect(start_, &QPushButton::clicked, this, [this] {
        // Once running, a second click or Enter on Start does nothing.
        if (!running_) emit startRequested();
    });
    connect(abort_, &QPushButton::clicked, this, &BatchProgressDialog::abortRequested);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(start_);
    buttons->addWidget(abort_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    // The texts are set in retranslate so that a language change can set them again.
    retranslate();
}

void BatchProgressDialog::retranslate() {
    progressLabel_->setText(Tr(text::kBatchProgress));
    entriesLabel_->setText(Tr(text::kBatchEntries));
    start_->setText(Tr(text::kBatchStart));
    abort_->setText(Tr(text::kBatchAbort));
}

void BatchProgressDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QDialog::changeEvent(event);
}

void BatchProgressDialog::setRunning() {
    running_ = true;
    start_->setEnabled(false);
    abort_->setEnabled(true);
    // Focus moves to Abort, so Enter or Space now aborts instead of landing on the disabled Start.
    abort_->setFocus();
}

void BatchProgressDialog::setProgress(const BatchProgress& p) {
    text_->setText(QStringLiteral("%1/%2").arg(p.picturesDone).arg(p.picturesTotal));
    entries_->setText(QStringLiteral("%1/%2").arg(p.entriesDone).arg(p.entriesTotal));
    // The bar stays a bar when an entry holds no picture.
    bar_->setRange(0, static_cast<int>(std::max<std::uint32_t>(p.picturesTotal, 1)));
    // The value is clamped to the range: 0 done of 0 shows 0 of 1, and 5 done of 3 shows a full
    // bar.
    bar_->setValue(static_cast<int>(std::min(p.picturesDone, std::max<std::uint32_t>(p.picturesTotal, 1))));
}

void BatchProgressDialog::setStep(const QString& text, std::uint64_t done, std::uint64_t total) {
    entries_->setText(text);
    if (total == 0) {
        // With no total known, a 0 to 0 range makes the bar show Qt's busy indicator.
        bar_->setRange(0, 0);
    } else {
        bar_->setRange(0, 1000);
        // Scaling to thousandths keeps 64-bit counts within int: 3 done of 7 gives 3 * 1000 / 7 =
        // 428, and done is clamped to total first.
        bar_->setValue(static_cast<int>(std::min<std::uint64_t>(done, total) * 1000 / total));
    }
}

QString BatchProgressDialog::progressText() const { return text_->text(); }
QString BatchProgressDialog::entriesText() const { return entries_->text(); }

void BatchProgressDialog::reject() {
    // Escape during a run asks for an abort instead of closing the dialog.
    if (running_) {
        emit abortRequested();
        return;
    }
    // QDialog::reject is not called, so the dialog stays visible until the owner acts on
    // dismissed.
    emit dismissed();
}

void BatchProgressDialog::closeEvent(QCloseEvent* event) {
    // The close is ignored, so closing the window takes the same path as Escape.
    event->ignore();
    reject();
}

}  // namespace vantrel::shell

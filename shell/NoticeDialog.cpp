/*
 * Shows the full-mode notice as a dialog that ignores close requests, with a blue step label, a
 * progress bar and a Cancel button. setProgress feeds the step and the fraction done. The first
 * Cancel click disables the button, sets cancelling_ and emits cancelRequested, and a step the
 * session names as the last cancellable one disables the button for good. retranslate builds every
 * text from those two flags, so a language change keeps the state.
 */
#include "shell/NoticeDialog.hpp"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/EditorSession.hpp"
#include "shell/ShellTexts.hpp"
#include "shell/UiText.hpp"

namespace vantrel::shell {

NoticeDialog::NoticeDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("noticeDialog"));
    auto* layout = new QVBoxLayout(this);
    notice_ = new QLabel(this);
    notice_->setWordWrap(true);
    notice_->setMinimumWidth(360);
    progressLabel_ = new QLabel(this);
    progressLabel_->setObjectName(QStringLiteral("noticeProgress"));
    QPalette pal = progressLabel_->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    progressLabel_->setPalette(pal);
    bar_ = new QProgressBar(this);
    // Zero to zero shows a busy bar until setProgress brings a total.
    bar_->setRange(0, 0);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("noticeCancel"));
    cancel_->setAutoDefault(false);
    layout->addWidget(notice_);
    layout->addWidget(progressLabel_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancel_->setEnabled(false);
        cancelling_ = true;
        retranslate();
        emit cancelRequested();
    });
    retranslate();
}

void NoticeDialog::retranslate() {
    setWindowTitle(Tr(text::kNoticeCaption));
    notice_->setText(Tr(text::kNoticeText));
    cancel_->setText(Tr(cancelling_ ? text::kCancelling : text::kCancel));
    if (pastCancel_) cancel_->setToolTip(Tr(text::kNoLongerCancellable));
}

void NoticeDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QDialog::changeEvent(event);
}

void NoticeDialog::setProgress(const QString& text, std::uint64_t done, std::uint64_t total) {
    progressLabel_->setText(text);
    if (total == 0) {
        bar_->setRange(0, 0);
    } else {
        bar_->setRange(0, 1000);
        // Scaled to thousandths: done 3 of total 8 gives 3000 / 8 = 375.
        bar_->setValue(static_cast<int>(done * 1000 / total));
    }
    // The isEnabled check means a step reached after a Cancel click leaves pastCancel_ false, so
    // the cancelling text stays and no tooltip is added.
    if (EditorSession::isLastCancellableStep(text) && cancel_->isEnabled()) {
        // From here on the files are being switched: the save is completed.
        cancel_->setEnabled(false);
        pastCancel_ = true;
        retranslate();
    }
}

QString NoticeDialog::progressText() const { return progressLabel_->text(); }

// The dialog has no close box; Esc and the window manager's close do nothing.
void NoticeDialog::closeEvent(QCloseEvent* event) { event->ignore(); }
void NoticeDialog::reject() {}

}  // namespace vantrel::shell

#pragma once
// The full-mode notice: shown while the package is rebuilt, with the
// rebuild's current step in blue, a progress bar, and a Cancel button that
// works until the rebuilt package takes the old one's place.
#include <QDialog>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vantrel::shell {

class NoticeDialog : public QDialog {
    Q_OBJECT
public:
    explicit NoticeDialog(QWidget* parent = nullptr);

    void setProgress(const QString& text, std::uint64_t done, std::uint64_t total);
    QString progressText() const;
    QPushButton* cancelButton() const { return cancel_; }

signals:
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    // The window stays usable meanwhile: the notice follows a change of language.
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* notice_;
    QLabel* progressLabel_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    bool cancelling_ = false;
    bool pastCancel_ = false;
};

}  // namespace vantrel::shell

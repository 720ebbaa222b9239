#pragma once
// Progress of an append or music-link save that takes long: the save's
// current step and a progress bar. It cannot be cancelled; it closes itself
// when the save ends.
#include <QDialog>

#include <cstdint>

class QLabel;
class QProgressBar;

namespace vantrel::shell {

class SaveProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit SaveProgressDialog(QWidget* parent = nullptr);
    void setProgress(const QString& text, std::uint64_t done, std::uint64_t total);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    QLabel* label_;
    QProgressBar* bar_;
};

}  // namespace vantrel::shell

#pragma once
// Progress of a batch export or import, shown without a caption beside the
// main window (which stays usable): "开始" starts the batch, "中止" and the
// Esc key stop it. The text counts the pictures of the entry at hand, the bar
// follows it, a second line counts the entries of the range. Before the
// start, Esc closes the dialog with nothing done; once started, the dialog
// stays until its owner closes it at the batch's end.
#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vantrel::shell {

struct BatchProgress;

class BatchProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit BatchProgressDialog(QWidget* parent = nullptr);

    void setProgress(const BatchProgress& progress);
    // A step after the pictures (the save of rebuilt texture packs): its
    // text in the second line, the bar counting its work.
    void setStep(const QString& text, std::uint64_t done, std::uint64_t total);
    // The batch runs: "开始" off, "中止" on.
    void setRunning();
    bool running() const { return running_; }
    QString progressText() const;
    QString entriesText() const;
    QProgressBar* bar() const { return bar_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* abortButton() const { return abort_; }
    // Esc: stops a running batch, or closes the dialog before the start.
    void reject() override;

signals:
    void startRequested();
    void abortRequested();
    // Closed before the start.
    void dismissed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The dialog stays open beside the window: it follows a change of language.
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* progressLabel_;
    QLabel* entriesLabel_;
    QLineEdit* text_;
    QLineEdit* entries_;
    QProgressBar* bar_;
    QPushButton* start_;
    QPushButton* abort_;
    bool running_ = false;
};

}  // namespace vantrel::shell

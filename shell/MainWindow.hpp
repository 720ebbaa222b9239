#pragma once
// The main window: menu bar, toolbar, status bar, and a splitter with the
// entry tree on the left and the content view on the right. Every command is
// one QAction shared by the menus, the toolbar, the context menus and the
// keys; its enabled state and check mark follow the session after every
// operation, so a disabled command's key does nothing.
#include <QFutureWatcher>
#include <QImage>
#include <QMainWindow>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "shell/EditorSession.hpp"
#include "shell/TextLanguage.hpp"

class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;

namespace vantrel::shell {

class BatchProgressDialog;
class CatalogModel;
class ContentView;
class NoticeDialog;
class SaveProgressDialog;
class TreePane;
class UserPrompts;

enum class Command {
    Open,
    Exit,
    ImportData,
    ExportData,
    Save,
    Undo,
    BatchImport,
    BatchExport,
    FullMode,
    AppendMode,
    Japanese,
    TraditionalChinese,
    ChineseText,  // the language of the words
    EnglishText,
    About,
    CheckPackage,
    ImportPicture,
    ExportPicture,
    ImportModel,
    ExportModel,
    ImportSound,
    ExportSound,
    Count
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        // Window geometry and toolbar layout kept per user between runs.
        bool keepWindowState = true;
        // Pictures of at least this many pixels are decoded off the
        // user-interface thread. Smaller ones decode in well under a frame's
        // time or two (2048 x 2048 DXT5: about 13 ms on two cores), where the
        // hand-over to a worker would cost more than it saves.
        qint64 backgroundDecodePixels = 4096 * 4096;
        // The language chosen in the menu kept per user between runs.
        bool keepTextLanguage = true;
    };

    MainWindow(EditorSession& session, UserPrompts& prompts, Options options);
    MainWindow(EditorSession& session, UserPrompts& prompts);
    ~MainWindow() override;

    QAction* action(Command command) const { return actions_[static_cast<std::size_t>(command)]; }
    TreePane* tree() const { return tree_; }
    ContentView* view() const { return view_; }
    CatalogModel* model() const { return model_; }
    EditorSession& session() const { return session_; }
    QLabel* sizePane() const { return sizePane_; }
    QLabel* pendingPane() const { return pendingPane_; }
    QToolBar* toolBar() const { return toolBar_; }

    // Opens a package as File > Open does after its dialog (asking first
    // about unsaved replacements). False when nothing was opened.
    bool openPackage(const QString& path);
    // Shows every text of the window again in the current language: menus,
    // actions, toolbar, status bar, tree labels, title. Runs on Qt's
    // LanguageChange; a new text set once elsewhere gets its line here.
    void retranslate();
    // The context menu that fits the loaded entry (the caller owns it).
    QMenu* createContextMenu(QWidget* parent);
    // Selects the tree item of entry `entry` (and sub-item) as a click would.
    bool selectItem(std::uint32_t entry, std::uint32_t subItem);

    bool saveRunning() const { return saveTask_ != nullptr; }
    bool decodeRunning() const;
    NoticeDialog* noticeDialog() const { return notice_; }
    // Called on the save's worker thread before it starts writing (tests
    // hold a save there).
    void setSaveWorkerHook(std::function<void()> hook) { saveWorkerHook_ = std::move(hook); }

    // The progress dialog of a batch export or import: from the parameter
    // dialog's OK until the batch ends (null otherwise).
    BatchProgressDialog* batchProgressDialog() const { return batchProgress_; }
    bool batchRunning() const { return batchTask_ != nullptr; }
    // Called on the batch's worker thread before it starts (tests hold a batch there).
    void setBatchWorkerHook(std::function<void()> hook) { batchWorkerHook_ = std::move(hook); }

signals:
    void saveFinished(bool ok);
    // A batch ended; its closing message was shown.
    void batchFinished(const QString& summary);
    void pictureShown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The window title follows what is shown; retranslate words it again.
    enum class Title { Start, Opened, Entry, Picture };
    void showTitle(Title title);
    // The ShellTexts texts of an action: its text, its status tip (also its
    // tooltip unless one of its own is given).
    struct ActionTexts {
        const char* text = nullptr;
        const char* prompt = nullptr;
        const char* tooltip = nullptr;
    };
    QAction* makeAction(Command command, const char* text, const char* prompt, const char* tooltip = nullptr);
    QMenu* addMenu(const char* title);
    void chooseTextLanguage(TextLanguage language);
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void restoreWindowState();
    void saveWindowState();

    // Command handlers.
    void onOpen();
    void onSave();
    void onUndo();
    void onImportPicture();
    void onExportPicture();
    void onImportData();
    void onExportData();
    void onImportModel();
    void onExportModel();
    void onImportSound();
    void onExportSound();
    void onAbout();
    void onCheckPackage();
    void onBatchExport();
    void onBatchImport();

    // The reset before a package is opened: welcome picture, flags off,
    // index released, staged replacements discarded, tree cleared.
    void resetView();
    void openChosen(const QString& path);
    // Asks about unsaved replacements. True: go on now. False: stop; when the
    // user chose to save, `retry` runs after a save that leaves nothing staged.
    bool settlePendingWork(const std::function<void()>& retry);

    void onItemSelected(const QModelIndex& current, const QModelIndex& previous);
    // After the session loaded an entry: title, size text, picture, commands.
    void showLoadedEntry();
    void showDecoded(QImage image, quint64 generation);
    void updateCommands();
    void afterStagingChanged();
    void report(const Result& result);
    void showContextMenu(const QPoint& globalPos);

    void startSave(std::function<void()> then);
    void onSaveProgress(const QString& text, quint64 done, quint64 total);
    void onSaveDone();

    // The batch: its progress dialog waits for "开始", which begins the
    // batch through `begin` and runs it on a worker.
    using BatchBegin = std::function<Result(std::unique_ptr<BatchTask>&, EditorSession::BatchProgressFn,
                                            const std::atomic<bool>*)>;
    bool batchAllowed() const;
    void openBatchProgress(BatchBegin begin);
    void startBatch();
    void onBatchProgress();
    void onBatchDone();
    void closeBatchProgress();

    EditorSession& session_;
    UserPrompts& prompts_;
    Options options_;
    std::array<QAction*, static_cast<std::size_t>(Command::Count)> actions_{};
    std::array<ActionTexts, static_cast<std::size_t>(Command::Count)> actionTexts_{};
    std::vector<std::pair<QMenu*, const char*>> menuTitles_;
    Title title_ = Title::Start;
    TextLanguage wordedIn_ = TextLanguage::Chinese;  // the language of the last retranslate
    QLabel* idlePrompt_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QSplitter* splitter_ = nullptr;
    TreePane* tree_ = nullptr;
    CatalogModel* model_ = nullptr;
    ContentView* view_ = nullptr;
    QLabel* sizePane_ = nullptr;
    QLabel* pendingPane_ = nullptr;
    bool checking_ = false;  // a package check runs on a worker
    bool firstUpdateDone_ = false;

    // Picture decoding in the background.
    QFutureWatcher<QImage>* decodeWatcher_ = nullptr;
    quint64 decodeGeneration_ = 0;

    // The save in flight.
    std::unique_ptr<SaveTask> saveTask_;
    QFutureWatcher<Result>* saveWatcher_ = nullptr;
    std::atomic<bool> cancelSave_{false};
    std::function<void()> afterSave_;
    std::function<void()> saveWorkerHook_;
    NoticeDialog* notice_ = nullptr;
    SaveProgressDialog* saveProgress_ = nullptr;
    QTimer* saveProgressDelay_ = nullptr;
    bool closeAfterSave_ = false;

    // The batch in flight.
    BatchBegin batchBegin_;
    std::unique_ptr<BatchTask> batchTask_;
    QFutureWatcher<void>* batchWatcher_ = nullptr;
    std::atomic<bool> abortBatch_{false};
    std::function<void()> batchWorkerHook_;
    BatchProgressDialog* batchProgress_ = nullptr;
    // The newest progress from the worker, handed over by one queued call
    // at a time (a batch reports every picture).
    struct BatchProgressPost;
    std::shared_ptr<BatchProgressPost> batchPost_;
    bool closeAfterBatch_ = false;
};

}  // namespace vantrel::shell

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
#include "shell/UserPrompts.hpp"
#include "shell/TextLanguage.hpp"

class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QSplitter;
class QTemporaryDir;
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

// The View menu's commands: how a picture is shown, and finding entries.
enum class ViewCommand {
    ZoomIn,
    ZoomOut,
    ActualSize,
    FitToWindow,
    ShowAlpha,
    ChannelColour,
    ChannelRed,
    ChannelGreen,
    ChannelBlue,
    ChannelAlpha,
    BackgroundChecker,
    BackgroundBlack,
    BackgroundWhite,
    GoToEntry,
    FindEntry,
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
        // The last folder and filter of each kind of file dialog kept per
        // user between runs.
        bool rememberDialogs = true;
        // The pause in typing after which the tree's filter is applied.
        int filterDelayMs = 200;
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
    QAction* viewAction(ViewCommand command) const { return viewActions_[static_cast<std::size_t>(command)]; }
    QToolBar* viewToolBar() const { return viewToolBar_; }
    QLineEdit* filterBox() const { return filterBox_; }
    QLabel* zoomPane() const { return zoomPane_; }
    // Sets the texts of the View menu, its toolbar, the filter box and the
    // zoom pane (again after a change of language).
    void applyViewTexts();
    // Applies the filter box's text now (it is otherwise applied after a pause in typing).
    void applyFilter();
    // Runs a change of the tree's rows, then expands the tree again and keeps
    // the loaded item current when it is still shown.
    void refilter(const std::function<void()>& change);
    // Selects entry `entry` as Ctrl+G does (clearing a filter that hides it);
    // false with a message when the package has no item for it.
    bool goToEntry(std::uint32_t entry);
    // What dragging the item out of the tree carries: the picture as BMP or
    // the entry's data block, exported into a temporary folder the window
    // keeps. Selects the item first. Null when nothing can be exported.
    QMimeData* dragDataFor(const QModelIndex& index);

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
    void buildViewActions();
    void buildViewMenu();
    void updateZoomPane();
    void onGoToEntry();
    // The start of a file dialog of `kind`: its last folder (and filter), and
    // the suggested file name when one is given. `remember` keeps the
    // chosen file's folder (and filter) for the next time.
    FileStart dialogStart(const char* kind, const QString& suggestedName = {}) const;
    void rememberDialog(const char* kind, const ChosenFile& chosen) const;
    // The suggested name of the loaded item's export with `extension`: of
    // the selected picture or stream with `ofItem`, else of the entry.
    QString exportName(const QString& extension, bool ofItem) const;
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
    std::array<QAction*, static_cast<std::size_t>(ViewCommand::Count)> viewActions_{};
    QMenu* viewMenu_ = nullptr;
    QMenu* channelMenu_ = nullptr;
    QMenu* backgroundMenu_ = nullptr;
    QToolBar* viewToolBar_ = nullptr;
    QLineEdit* filterBox_ = nullptr;
    QTimer* filterDelay_ = nullptr;
    QLabel* zoomPane_ = nullptr;
    std::unique_ptr<QTemporaryDir> dragFolder_;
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

/*
 * The main editor window puts a filter box and an entry tree on the left and a picture view on the
 * right, with menus, toolbars and a status bar whose commands all act on one shared EditorSession.
 * Selecting a tree item makes the session load it, and large pictures are decoded on a worker
 * while a generation counter drops stale results. Saves, batch runs and package checks run on
 * QtConcurrent workers; their progress reaches the user-interface thread as queued calls, and the
 * session settles each result when its watcher finishes. Staged replacements are offered for
 * saving before another package opens or the window closes, and updateCommands re-derives every
 * action's enabled and checked state after each change.
 */
#include "shell/MainWindow.hpp"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QToolBar>
#include <QtConcurrent/QtConcurrentRun>
#include <QPointer>
#include <QProgressDialog>

#include "shell/AboutDialog.hpp"
#include "shell/BatchExportDialog.hpp"
#include "shell/BatchImportDialog.hpp"
#include "shell/BatchProgressDialog.hpp"
#include "shell/CatalogModel.hpp"
#include "shell/ContentView.hpp"
#include "shell/NoticeDialog.hpp"
#include "shell/SaveProgressDialog.hpp"
#include "shell/ShellTexts.hpp"
#include "shell/TreePane.hpp"
#include "shell/UiText.hpp"
#include "shell/UserPrompts.hpp"

namespace vantrel::shell {

namespace {

// How long an append or music-link save may run before its progress dialog shows.
constexpr int kSaveProgressDelayMs = 400;

}  // namespace

// Shared by the batch worker's progress callback and the user-interface thread. latest holds the
// newest numbers, and queued says a call to onBatchProgress is already posted, so the worker posts
// at most one at a time. The mutex guards both fields.
struct MainWindow::BatchProgressPost {
    QMutex mutex;
    BatchProgress latest;
    bool queued = false;
};

// Delegates with default-constructed Options.
MainWindow::MainWindow(EditorSession& session, UserPrompts& prompts) : MainWindow(session, prompts, Options{}) {}

// Widgets come first and actions second, because menus and toolbars look actions up by command.
// retranslate then gives every label its text, and updateCommands sets the enabled states last.
// model_ must exist before the tree is given it.
MainWindow::MainWindow(EditorSession& session, UserPrompts& prompts, Options options)
    : session_(session), prompts_(prompts), options_(options) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowIcon(QIcon(QStringLiteral(":/vantrel/icon.png")));
    setAcceptDrops(true);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("splitter"));
    // The left pane: the filter box above the tree.
    auto* treeSide = new QWidget(splitter_);
    treeSide->setObjectName(QStringLiteral("treeSide"));
    auto* treeLayout = new QVBoxLayout(treeSide);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(2);
    filterBox_ = new QLineEdit(treeSide);
    filterBox_->setObjectName(QStringLiteral("treeFilter"));
    filterBox_->setClearButtonEnabled(true);
    tree_ = new TreePane(treeSide);
    tree_->setObjectName(QStringLiteral("treePane"));
    model_ = new CatalogModel(session_, this);
    tree_->setCatalogModel(model_);
    // The tree asks dragDataFor for the data of an item being dragged out.
    tree_->setDragSource([this](const QModelIndex& index) { return dragDataFor(index); });
    treeLayout->addWidget(filterBox_);
    treeLayout->addWidget(tree_);
    view_ = new ContentView(splitter_);
    view_->setObjectName(QStringLiteral("contentView"));
    splitter_->addWidget(treeSide);
    splitter_->addWidget(view_);
    // The tree side keeps its width when the window grows and the content view takes the extra
    // room. The starting sizes of 260 and 660 fill most of the 960-pixel default width.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({260, 660});
    setCentralWidget(splitter_);

    buildActions();
    buildViewActions();
    buildMenus();
    buildToolBar();
    buildStatusBar();
    retranslate();

    filterDelay_ = new QTimer(this);
    filterDelay_->setSingleShot(true);
    connect(filterDelay_, &QTimer::timeout, this, &MainWindow::applyFilter);
    // Each keystroke restarts the single-shot timer, so applyFilter runs once,
    // options_.filterDelayMs after the last key.
    connect(filterBox_, &QLineEdit::textChanged, this, [this] { filterDelay_->start(options_.filterDelayMs); });
    // A zoom made by hand clears the fit check, and the zoom pane follows the view.
    connect(view_, &ContentView::zoomChanged, this, [this] {
        updateZoomPane();
        viewAction(ViewCommand::FitToWindow)->setChecked(view_->fitToWindow());
    });

    connect(tree_, &TreePane::itemSelected, this, &MainWindow::onItemSelected);
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu is the clicked item's: select it first (a save may refuse that).
        const QModelIndex clicked = tree_->indexAt(pos);
        // The current index changes only when the click hit an item. A click on empty space opens
        // the menu of the item already selected.
        if (clicked.isValid() && clicked != tree_->currentIndex()) tree_->setCurrentIndex(clicked);
        showContextMenu(tree_->viewport()->mapToGlobal(pos));
    });
    connect(view_, &ContentView::contextMenuWanted, this, &MainWindow::showContextMenu);

    // decodeWatcher_ only mirrors the future of the latest background decode, so decodeRunning and
    // the destructor can wait on it. The result itself goes through a watcher made for each decode
    // in showLoadedEntry.
    decodeWatcher_ = new QFutureWatcher<QImage>(this);
    saveWatcher_ = new QFutureWatcher<Result>(this);
    connect(saveWatcher_, &QFutureWatcher<Result>::finished, this, &MainWindow::onSaveDone);
    batchWatcher_ = new QFutureWatcher<void>(this);
    connect(batchWatcher_, &QFutureWatcher<void>::finished, this, &MainWindow::onBatchDone);
    saveProgressDelay_ = new QTimer(this);
    saveProgressDelay_->setSingleShot(true);
    // The progress dialog appears only when the save is still running after the delay and no
    // repack notice is up. A quick save ends first, and onSaveDone stops the timer.
    connect(saveProgressDelay_, &QTimer::timeout, this, [this] {
        if (saveTask_ != nullptr && notice_ == nullptr && saveProgress_ != nullptr) saveProgress_->show();
    });

    showTitle(Title::Start);
    resize(960, 640);
    // Restoring comes after resize, so a stored geometry overrides the default size.
    if (options_.keepWindowState) restoreWindowState();
    updateCommands();
}

MainWindow::~MainWindow() {
    // A save is never cut: wait for it and settle it.
    if (saveTask_ != nullptr) {
        saveWatcher_->waitForFinished();
        // finishSave gets the worker's own result, so the session settles the save even while the
        // window is being destroyed.
        session_.finishSave(*saveTask_, saveWatcher_->result());
        saveTask_.reset();
    }
    // A batch is stopped at the next picture and settled.
    if (batchTask_ != nullptr) {
        // The worker reads this flag through the pointer given to the batch's begin function.
        abortBatch_.store(true);
        batchWatcher_->waitForFinished();
        session_.finishBatch(*batchTask_);
        batchTask_.reset();
    }
    // No background decode may still be running once the members it reports to are gone.
    decodeWatcher_->waitForFinished();
}

// Stores the action and its untranslated text keys under the command's index. Texts are not
// translated here, because retranslate reads these keys each time the language changes. The prompt
// and the tooltip may be null.
QAction* MainWindow::makeAction(Command command, const char* text, const char* prompt, const char* tooltip) {
    auto* a = new QAction(this);
    actions_[static_cast<std::size_t>(command)] = a;
    actionTexts_[static_cast<std::size_t>(command)] = ActionTexts{text, prompt, tooltip};
    // Keys work whichever pane has the focus.
    addAction(a);
    return a;
}

void MainWindow::buildActions() {
    using namespace text;
    QAction* open = makeAction(Command::Open, kOpen, kOpenPrompt);
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    open->setIcon(QIcon(QStringLiteral(":/vantrel/toolbar/open.png")));
    connect(open, &QAction::triggered, this, &MainWindow::onOpen);

    QAction* exit = makeAction(Command::Exit, kExit, kExitPrompt);
    connect(exit, &QAction::triggered, this, &QWidget::close);

    // A null key combination means no shortcut, and a null icon means no picture.
    struct Spec {
        Command command;
        const char* text;
        const char* prompt;
        QKeyCombination key;
        const char* icon;
        void (MainWindow::*handler)();
    };
    const Spec specs[] = {
        {Command::ImportData, kImportData, kImportDataPrompt, Qt::CTRL | Qt::Key_Y, "import-data",
         &MainWindow::onImportData},
        {Command::ExportData, kExportData, kExportDataPrompt, Qt::CTRL | Qt::Key_U, "export-data",
         &MainWindow::onExportData},
        {Command::Save, kSave, kSavePrompt, Qt::CTRL | Qt::Key_S, "save", &MainWindow::onSave},
        {Command::Undo, kUndo, kUndoPrompt, Qt::CTRL | Qt::Key_R, "undo", &MainWindow::onUndo},
        {Command::ImportPicture, kImportPicture, kImportPicturePrompt, Qt::CTRL | Qt::Key_I, "import-picture",
         &MainWindow::onImportPicture},
        {Command::ExportPicture, kExportPicture, kExportPicturePrompt, Qt::CTRL | Qt::Key_E, "export-picture",
         &MainWindow::onExportPicture},
        {Command::ImportModel, kImportModel, kImportModelPrompt, QKeyCombination(), nullptr,
         &MainWindow::onImportModel},
        {Command::ExportModel, kExportModel, kExportModelPrompt, QKeyCombination(), nullptr,
         &MainWindow::onExportModel},
        {Command::ImportSound, kImportSound, kImportSoundPrompt, QKeyCombination(), nullptr,
         &MainWindow::onImportSound},
        {Command::ExportSound, kExportSound, kExportSoundPrompt, QKeyCombination(), nullptr,
         &MainWindow::onExportSound},
    };
    for (const Spec& s : specs) {
        QAction* a = makeAction(s.command, s.text, s.prompt);
        if (s.key != QKeyCombination()) a->setShortcut(QKeySequence(s.key));
        if (s.icon != nullptr)
            a->setIcon(QIcon(QStringLiteral(":/vantrel/toolbar/%1.png").arg(QLatin1String(s.icon))));
        connect(a, &QAction::triggered, this, s.handler);
    }

    QAction* batchImport = makeAction(Command::BatchImport, kBatchImport, kBatchImportPrompt);
    connect(batchImport, &QAction::triggered, this, &MainWindow::onBatchImport);
    QAction* batchExport = makeAction(Command::BatchExport, kBatchExport, kBatchExportPrompt);
    connect(batchExport, &QAction::triggered, this, &MainWindow::onBatchExport);

    // Each group makes its checkable actions exclusive. updateCommands sets the checks from the
    // session, so they follow the session after any change.
    auto* modes = new QActionGroup(this);
    QAction* full = makeAction(Command::FullMode, kFullMode, kFullModePrompt);
    QAction* append = makeAction(Command::AppendMode, kAppendMode, kAppendModePrompt);
    auto* languages = new QActionGroup(this);
    QAction* ja = makeAction(Command::Japanese, kJapanese, nullptr);
    QAction* cht = makeAction(Command::TraditionalChinese, kTraditionalChinese, nullptr);
    for (QAction* a : {full, append}) {
        a->setCheckable(true);
        modes->addAction(a);
    }
    for (QAction* a : {ja, cht}) {
        a->setCheckable(true);
        languages->addAction(a);
    }
    // Full mode stores 1 and append mode stores 0. updateCommands reads packMode() == 1 as full
    // and any other value as append.
    connect(full, &QAction::triggered, this, [this] {
        session_.setPackMode(1);
        updateCommands();
    });
    connect(append, &QAction::triggered, this, [this] {
        session_.setPackMode(0);
        updateCommands();
    });
    // Japanese stores 1 and Traditional Chinese stores 0, read back the same way as the pack mode.
    connect(ja, &QAction::triggered, this, [this] {
        session_.setLanguage(1);
        updateCommands();
    });
    connect(cht, &QAction::triggered, this, [this] {
        session_.setLanguage(0);
        updateCommands();
    });

    QAction* check = makeAction(Command::CheckPackage, kCheck, kCheckPrompt);
    connect(check, &QAction::triggered, this, &MainWindow::onCheckPackage);

    // The language of the words; a choice from the menu is kept for the next run.
    auto* textLanguages = new QActionGroup(this);
    QAction* chinese = makeAction(Command::ChineseText, kTextChinese, kTextChinesePrompt);
    QAction* english = makeAction(Command::EnglishText, kTextEnglish, kTextEnglishPrompt);
    for (QAction* a : {chinese, english}) {
        a->setCheckable(true);
        textLanguages->addAction(a);
    }
    connect(chinese, &QAction::triggered, this, [this] { chooseTextLanguage(TextLanguage::Chinese); });
    connect(english, &QAction::triggered, this, [this] { chooseTextLanguage(TextLanguage::English); });

    QAction* about = makeAction(Command::About, kAbout, kAboutPrompt, kAboutTooltip);
    connect(about, &QAction::triggered, this, &MainWindow::onAbout);
}

// The title starts empty. The untranslated key is kept beside the menu so that retranslate can set
// the title in the current language.
QMenu* MainWindow::addMenu(const char* title) {
    QMenu* menu = menuBar()->addMenu(QString());
    menuTitles_.emplace_back(menu, title);
    return menu;
}

// The choice is saved only when SetTextLanguage reports success and the options allow it.
// retranslate runs in every case and records wordedIn_, so the LanguageChange event that follows
// finds the window current and skips a second pass.
void MainWindow::chooseTextLanguage(TextLanguage language) {
    // Qt announces the change to every window; this one is worded again at once.
    if (SetTextLanguage(language) && options_.keepTextLanguage) SaveTextLanguage(language);
    retranslate();
}

void MainWindow::changeEvent(QEvent* event) {
    // Not again after the menu's own switch: a large tree is costly to word.
    if (event->type() == QEvent::LanguageChange && wordedIn_ != CurrentTextLanguage()) retranslate();
    QMainWindow::changeEvent(event);
}

// title_ is kept so retranslate can rebuild the same kind of title in the new language. Entry and
// Picture titles come from the session's current item.
void MainWindow::showTitle(Title title) {
    title_ = title;
    switch (title) {
        case Title::Start: setWindowTitle(EditorSession::appTitle()); break;
        case Title::Opened: setWindowTitle(EditorSession::openedAppTitle()); break;
        case Title::Entry: setWindowTitle(session_.entryTitle()); break;
        case Title::Picture: setWindowTitle(session_.pictureTitle()); break;
    }
}

void MainWindow::retranslate() {
    wordedIn_ = CurrentTextLanguage();
    // Commands that never got an action, or that have no text key, are skipped.
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        QAction* a = actions_[i];
        const ActionTexts& t = actionTexts_[i];
        if (a == nullptr || t.text == nullptr) continue;
        a->setText(Tr(t.text));
        a->setStatusTip(t.prompt != nullptr ? Tr(t.prompt) : QString());
        // The tooltip falls back to the prompt, and to an empty string when both are null.
        const char* tip = t.tooltip != nullptr ? t.tooltip : t.prompt;
        // Without a tip of its own Qt shows the action's text.
        a->setToolTip(tip != nullptr ? Tr(tip) : QString());
    }
    for (const auto& [menu, title] : menuTitles_) menu->setTitle(Tr(title));
    if (toolBar_ != nullptr) toolBar_->setWindowTitle(Tr(text::kToolbarName));
    if (idlePrompt_ != nullptr) idlePrompt_->setText(Tr(text::kIdlePrompt));
    if (sizePane_ != nullptr)
        sizePane_->setText(firstUpdateDone_ ? session_.pictureSizeText() : Tr(text::kSizePaneStart));
    if (pendingPane_ != nullptr) pendingPane_->setText(Tr(text::kPendingStatus).arg(session_.pendingCount()));
    if (model_ != nullptr) {
        // A filtered tree is filtered again: the kinds are matched in the words shown.
        if (model_->filtered()) refilter([this] { model_->textsChanged(); });
        else model_->textsChanged();
    }
    // The title is rebuilt from title_ and the commands are refreshed, because both hold
    // translated text.
    applyViewTexts();
    showTitle(title_);
    updateCommands();
}

// Menus appear in the order they are created, so the view menu built here sits between the
// text-language menu and the tools menu.
void MainWindow::buildMenus() {
    using namespace text;
    QMenu* file = addMenu(kMenuFile);
    file->addAction(action(Command::Open));
    file->addSeparator();
    file->addAction(action(Command::Exit));

    editMenu_ = addMenu(kMenuEdit);
    for (Command c : {Command::ImportData, Command::ExportData, Command::Save, Command::Undo})
        editMenu_->addAction(action(c));

    QMenu* batch = addMenu(kMenuBatch);
    batch->addAction(action(Command::BatchImport));
    batch->addAction(action(Command::BatchExport));

    QMenu* mode = addMenu(kMenuSaveMode);
    mode->addAction(action(Command::FullMode));
    mode->addAction(action(Command::AppendMode));

    QMenu* language = addMenu(kMenuLanguage);
    language->addAction(action(Command::Japanese));
    language->addAction(action(Command::TraditionalChinese));

    // Beside the game version (which chooses the type tables): the language of the words.
    QMenu* words = addMenu(kMenuTextLanguage);
    words->addAction(action(Command::ChineseText));
    words->addAction(action(Command::EnglishText));

    buildViewMenu();

    QMenu* tools = addMenu(kMenuTools);
    tools->addAction(action(Command::CheckPackage));

    QMenu* help = addMenu(kMenuHelp);
    help->addAction(action(Command::About));
    // Check marks and enabled states are current whenever a menu opens.
    for (QMenu* m : {file, editMenu_, batch, mode, language, words, tools, help})
        connect(m, &QMenu::aboutToShow, this, &MainWindow::updateCommands);
}

void MainWindow::buildToolBar() {
    // The object names let saveState and restoreState match each toolbar across runs.
    toolBar_ = addToolBar(QString());
    toolBar_->setObjectName(QStringLiteral("standardToolBar"));
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->addAction(action(Command::Open));
    toolBar_->addSeparator();
    toolBar_->addAction(action(Command::ImportData));
    toolBar_->addAction(action(Command::ExportData));
    toolBar_->addSeparator();
    toolBar_->addAction(action(Command::ImportPicture));
    toolBar_->addAction(action(Command::ExportPicture));
    toolBar_->addSeparator();
    toolBar_->addAction(action(Command::Save));
    toolBar_->addAction(action(Command::Undo));

    viewToolBar_ = addToolBar(QString());
    viewToolBar_->setObjectName(QStringLiteral("viewToolBar"));
    // The view commands show as text-only buttons.
    viewToolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (ViewCommand c : {ViewCommand::ZoomOut, ViewCommand::ZoomIn, ViewCommand::ActualSize, ViewCommand::FitToWindow,
                          ViewCommand::ShowAlpha})
        viewToolBar_->addAction(viewAction(c));
}

// The idle prompt stretches over the free space on the left. Permanent panes line up on the right
// in the order pending, zoom, size. The pending pane stays hidden until updateCommands finds
// staged work. The size pane has a fixed 128-pixel width and blue text.
void MainWindow::buildStatusBar() {
    idlePrompt_ = new QLabel(this);
    idlePrompt_->setObjectName(QStringLiteral("idlePrompt"));
    statusBar()->addWidget(idlePrompt_, 1);
    pendingPane_ = new QLabel(this);
    pendingPane_->setObjectName(QStringLiteral("pendingPane"));
    pendingPane_->hide();
    statusBar()->addPermanentWidget(pendingPane_);
    zoomPane_ = new QLabel(this);
    zoomPane_->setObjectName(QStringLiteral("zoomPane"));
    statusBar()->addPermanentWidget(zoomPane_);
    sizePane_ = new QLabel(this);
    sizePane_->setObjectName(QStringLiteral("sizePane"));
    sizePane_->setFixedWidth(128);
    QPalette pal = sizePane_->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    sizePane_->setPalette(pal);
    statusBar()->addPermanentWidget(sizePane_);
}

void MainWindow::restoreWindowState() {
    // A default-constructed QSettings uses the application's organisation and name. Missing keys
    // give empty arrays, which leave the geometry and state as they are.
    QSettings settings;
    restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("window/state")).toByteArray());
    const QByteArray split = settings.value(QStringLiteral("window/splitter")).toByteArray();
    // The splitter is restored only when a state was stored, so a first run keeps the 260/660
    // split.
    if (!split.isEmpty()) splitter_->restoreState(split);
}

void MainWindow::saveWindowState() {
    QSettings settings;
    settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("window/state"), saveState());
    settings.setValue(QStringLiteral("window/splitter"), splitter_->saveState());
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!firstUpdateDone_) {
        // The size pane shows its name until the first idle update.
        QTimer::singleShot(0, this, [this] {
            firstUpdateDone_ = true;
            updateCommands();
        });
    }
}

// Recomputes every action's enabled and checked state from the session and the running tasks. It
// runs after each command and whenever a menu opens. saving covers only this window's own save
// task. busy adds the session's own busy state. batch counts an open batch dialog even before its
// run starts.
void MainWindow::updateCommands() {
    const CommandFlags f = session_.flags();
    const bool saving = saveTask_ != nullptr;
    // A batch import keeps the session busy: nothing is saved or undone meanwhile.
    const bool busy = saving || session_.busy();
    const bool batch = batchProgress_ != nullptr || batchTask_ != nullptr;
    const int pending = session_.pendingCount();
    // Opening another package is refused while a save runs or a batch dialog is open.
    action(Command::Open)->setEnabled(!saving && !batch);
    action(Command::ImportPicture)->setEnabled(f.picture);
    action(Command::ExportPicture)->setEnabled(f.picture);
    action(Command::ImportData)->setEnabled(f.data);
    action(Command::ExportData)->setEnabled(f.data);
    action(Command::ImportModel)->setEnabled(f.model);
    action(Command::ExportModel)->setEnabled(f.model);
    action(Command::ImportSound)->setEnabled(f.soundImport);
    action(Command::ExportSound)->setEnabled(f.soundExport);
    // Replacements left staged (after an undo of another one) stay savable.
    action(Command::Save)->setEnabled(!busy && (f.save || pending > 0));
    action(Command::Undo)->setEnabled(!busy && f.undo);
    action(Command::BatchImport)->setEnabled(batchAllowed());
    action(Command::BatchExport)->setEnabled(batchAllowed());
    action(Command::CheckPackage)->setEnabled(session_.isOpen() && !checking_);
    action(Command::FullMode)->setChecked(session_.packMode() == 1);
    action(Command::AppendMode)->setChecked(session_.packMode() != 1);
    action(Command::Japanese)->setChecked(session_.language() == 1);
    action(Command::TraditionalChinese)->setChecked(session_.language() != 1);
    action(Command::ChineseText)->setChecked(CurrentTextLanguage() == TextLanguage::Chinese);
    action(Command::EnglishText)->setChecked(CurrentTextLanguage() == TextLanguage::English);
    if (firstUpdateDone_) sizePane_->setText(session_.pictureSizeText());
    pendingPane_->setText(Tr(text::kPendingStatus).arg(pending));
    pendingPane_->setVisible(pending > 0);
}

// Nothing runs when the session gives no job or a check is already running. checking_ disables the
// command until the result arrives.
void MainWindow::onCheckPackage() {
    auto job = session_.checkJob();
    if (!job || checking_) return;
    checking_ = true;
    updateCommands();
    // A range of 0 to 0 shows a busy indicator until the first progress sets a maximum. The empty
    // cancel text leaves the dialog without a cancel button. It appears only if the check outlasts
    // 300 ms.
    auto* dialog = new QProgressDialog(Tr(text::kCheckRunning), QString(), 0, 0, this);
    dialog->setWindowTitle(Tr(text::kCheckTitle));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMinimumDuration(300);
    auto* watcher = new QFutureWatcher<EditorSession::CheckResult>(this);
    // Progress crosses to the user-interface thread as queued calls.
    QPointer<QProgressDialog> guard(dialog);
    // Runs on the worker. Each call is posted to qApp, and guard becomes null once the dialog is
    // closed and deleted, so late updates are dropped.
    auto progress = [guard](std::uint32_t done, std::uint32_t total) {
        QMetaObject::invokeMethod(qApp, [guard, done, total] {
            if (!guard) return;
            guard->setMaximum(static_cast<int>(total));
            guard->setValue(static_cast<int>(done));
        }, Qt::QueuedConnection);
    };
    connect(watcher, &QFutureWatcher<EditorSession::CheckResult>::finished, this, [this, watcher, guard] {
        // The result is read before the watcher is scheduled for deletion. Closing the dialog
        // deletes it through WA_DeleteOnClose.
        const EditorSession::CheckResult result = watcher->result();
        watcher->deleteLater();
        if (guard) guard->close();
        checking_ = false;
        updateCommands();
        prompts_.message(this, result.summary);
    });
    watcher->setFuture(QtConcurrent::run([job, progress] { return job(progress); }));
}

// Only a failure that carries text is shown. Success and empty messages stay silent.
void MainWindow::report(const Result& result) {
    if (!result.ok && !result.message.isEmpty()) prompts_.message(this, result.message);
}

// --- opening ---

bool MainWindow::settlePendingWork(const std::function<void()>& retry) {
    const int pending = session_.pendingCount();
    if (pending == 0) return true;
    switch (prompts_.pendingWork(this, pending)) {
        case PendingAnswer::Discard: return true;
        case PendingAnswer::Cancel: return false;
        case PendingAnswer::Save: startSave(retry); return false;
    }
    return false;
}

void MainWindow::resetView() {
    // Bumping the generation makes showDecoded drop any decode still in flight.
    ++decodeGeneration_;
    view_->showWelcome();
    // The session is reset inside resetAround, so the model's views see one model reset around it.
    model_->resetAround([this] { session_.reset(); });
    // A new package starts with every entry shown.
    filterDelay_->stop();
    {
        // Signals are blocked so clearing the box does not restart the filter timer.
        const QSignalBlocker quiet(filterBox_);
        filterBox_->clear();
    }
    showTitle(Title::Start);
    updateCommands();
}

void MainWindow::onOpen() {
    if (saveTask_ != nullptr || batchProgress_ != nullptr || batchTask_ != nullptr) return;
    // After a save chosen at the prompt, onOpen runs again from the start.
    if (!settlePendingWork([this] { onOpen(); })) return;
    resetView();
    FileStart start = dialogStart("package");
    // The package dialog always opens on its first filter.
    start.filterIndex = 0;
    const ChosenFile chosen = prompts_.openFile(this, Tr(text::kPackageFilter), start);
    rememberDialog("package", chosen);
    if (!chosen.path.isEmpty()) openChosen(chosen.path);
    showTitle(Title::Opened);
    updateCommands();
}

// Used for drops and direct calls. Returns whether a package is open afterwards. False comes from
// a running task, a cancelled prompt, or a save started first, in which case the open is retried
// when the save ends.
bool MainWindow::openPackage(const QString& path) {
    if (saveTask_ != nullptr || batchProgress_ != nullptr || batchTask_ != nullptr) {
        prompts_.message(this, EditorSession::busyText());
        return false;
    }
    if (!settlePendingWork([this, path] { openPackage(path); })) return false;
    resetView();
    openChosen(path);
    showTitle(Title::Opened);
    updateCommands();
    return session_.isOpen();
}

void MainWindow::openChosen(const QString& path) {
    Result opened;
    // Opening inside resetAround makes the tree rebuild from the new session contents. The result
    // is captured by reference and reported after the model is rebuilt.
    model_->resetAround([&] { opened = session_.open(path); });
    report(opened);
    tree_->expandAtStart();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only a single local file whose name the session accepts as a package is accepted. Any other
    // drag is refused, so no drop arrives.
    if (urls.size() == 1 && urls.front().isLocalFile() &&
        EditorSession::isPackageFileName(QFileInfo(urls.front().toLocalFile()).fileName()))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // The count and locality are checked again here, but the file name is not.
    if (urls.size() != 1 || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    const QString path = urls.front().toLocalFile();
    // Not inside the drop's own handling: the question may open a dialog.
    QTimer::singleShot(0, this, [this, path] { openPackage(path); });
}

// --- selection and showing ---

bool MainWindow::selectItem(std::uint32_t entry, std::uint32_t subItem) {
    // Returns false and leaves the selection alone when the model has no index for the pair.
    // Setting the current index makes the tree emit itemSelected, which loads the item.
    const QModelIndex index = model_->indexOf(entry, subItem);
    if (!index.isValid()) return false;
    tree_->setCurrentIndex(index);
    return true;
}

void MainWindow::onItemSelected(const QModelIndex& current, const QModelIndex& previous) {
    const EditorSession::ItemNumbers n = model_->numbersOf(current);
    if (n.entry == 0) return;  // the root item: nothing to load
    const Result selected = session_.select(n.entry, n.subItem);
    // Result converts to bool here. Only a refusal while the session is busy restores the previous
    // highlight.
    if (!selected && session_.busy()) {
        // Refused while a save runs: the highlight goes back to what is loaded.
        report(selected);
        tree_->setCurrentQuietly(previous);
        return;
    }
    // Any other outcome shows whatever the session now holds before the failure is reported.
    showLoadedEntry();
    report(selected);
}

bool MainWindow::decodeRunning() const { return decodeWatcher_->isRunning(); }

void MainWindow::showLoadedEntry() {
    // Each call takes a new generation, so a background decode from an earlier selection is
    // discarded when it finishes.
    const quint64 generation = ++decodeGeneration_;
    if (std::optional<PictureJob> job = session_.pictureJob()) {
        showTitle(Title::Picture);
        // The product is taken in 64 bits. For example, 4096 × 4096 is 16777216 pixels; at or
        // above options_.backgroundDecodePixels the decode goes to a worker, and below it runs
        // here.
        const qint64 pixels = static_cast<qint64>(job->width) * job->height;
        if (pixels >= options_.backgroundDecodePixels) {
            view_->showNothing();
            // The decode function is copied out, because job ends with this scope while the worker
            // still runs.
            auto decode = job->decode;
            auto* watcher = new QFutureWatcher<QImage>(this);
            connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation] {
                showDecoded(watcher->result(), generation);
                watcher->deleteLater();
            });
            watcher->setFuture(QtConcurrent::run([decode] { return decode(); }));
            // decodeWatcher_ follows only the newest decode, so decodeRunning reports on the
            // current selection.
            decodeWatcher_->setFuture(watcher->future());
        } else {
            showDecoded(job->decode(), generation);
        }
    } else {
        view_->showNothing();
        showTitle(Title::Entry);
    }
    updateCommands();
}

void MainWindow::showDecoded(QImage image, quint64 generation) {
    if (generation != decodeGeneration_) return;  // another selection came since
    // A picture that failed to decode leaves the view empty and emits no pictureShown.
    if (image.isNull()) {
        view_->showNothing();
        return;
    }
    view_->showPicture(std::move(image));
    emit pictureShown();
}

// Refreshes the tree's pending markers and the command states after anything staged changes.
void MainWindow::afterStagingChanged() {
    model_->pendingChanged();
    updateCommands();
}

QMenu* MainWindow::createContextMenu(QWidget* parent) {
    // The menu reuses the window's actions, so their enabled states are refreshed first.
    updateCommands();
    auto* menu = new QMenu(Tr(text::kMenuEdit), parent);
    auto add = [&](std::initializer_list<Command> first, bool tail) {
        for (Command c : first) menu->addAction(action(c));
        menu->addAction(action(Command::Save));
        menu->addAction(action(Command::Undo));
        if (tail) {
            menu->addSeparator();
            menu->addAction(action(Command::ImportData));
            menu->addAction(action(Command::ExportData));
        }
    };
    // For a texture pack, for example, the menu lists ImportPicture, ExportPicture, Save, Undo, a
    // separator, ImportData and ExportData. Other content already starts with the data commands,
    // so it gets no tail.
    switch (session_.kind()) {
        case ContentKind::TexturePack: add({Command::ImportPicture, Command::ExportPicture}, true); break;
        case ContentKind::Model: add({Command::ImportModel, Command::ExportModel}, true); break;
        case ContentKind::SoundBank: add({Command::ImportSound, Command::ExportSound}, true); break;
        case ContentKind::Other: add({Command::ImportData, Command::ExportData}, false); break;
    }
    return menu;
}

void MainWindow::showContextMenu(const QPoint& globalPos) {
    QMenu* menu = createContextMenu(this);
    // popup does not block, and WA_DeleteOnClose frees the menu once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

// --- commands ---

void MainWindow::onExportPicture() {
    if (!session_.flags().picture) return;
    // The last format chosen, and the batch export's name for the picture.
    static const char* const kExtensions[] = {"bmp", "dds", "bmp", "png"};
    FileStart start = dialogStart("pictureExport");
    // The remembered filter index is kept in 0 to 3, so the kExtensions lookup stays in range.
    if (start.filterIndex > 3) start.filterIndex = 0;
    const QString name = exportName(Tr(kExtensions[start.filterIndex]), true);
    start.path = start.path.isEmpty() ? name : QDir(start.path).filePath(name);
    const ChosenFile chosen = prompts_.saveFile(this, Tr(text::kPictureExportFilter), start);
    if (chosen.path.isEmpty()) return;
    rememberDialog("pictureExport", chosen);
    // The editor's three filters (BMP, DDS, all files: BMP), then PNG.
    QString path = chosen.path;
    EditorSession::PictureFormat format = EditorSession::PictureFormat::Bmp;
    // Filter 0 writes BMP and filter 1 writes DDS, each through withDefaultExtension. Filter 2
    // keeps the typed path as it is and writes BMP. Filter 3 writes PNG.
    if (chosen.filterIndex == 0) path = EditorSession::withDefaultExtension(path, QStringLiteral("bmp"));
    if (chosen.filterIndex == 1) {
        format = EditorSession::PictureFormat::Dds;
        path = EditorSession::withDefaultExtension(path, QStringLiteral("dds"));
    }
    if (chosen.filterIndex == 3) {
        format = EditorSession::PictureFormat::Png;
        path = EditorSession::withDefaultExtension(path, QStringLiteral("png"));
    }
    // The export runs on this thread, so a wait cursor covers it and is always restored before the
    // result is reported.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result written = session_.exportPicture(path, format);
    QApplication::restoreOverrideCursor();
    report(written);
}

void MainWindow::onImportPicture() {
    if (!session_.flags().picture) return;
    FileStart start = dialogStart("pictureImport");
    start.filterIndex = 0;
    const ChosenFile chosen = prompts_.openFile(this, Tr(text::kPictureImportFilter), start);
    if (chosen.path.isEmpty()) return;
    rememberDialog("pictureImport", chosen);
    const Result staged = session_.importPicture(chosen.path);
    report(staged);
    // afterStagingChanged runs even after a failed import, so the pending markers match the
    // session.
    if (staged) showLoadedEntry();  // the new picture at once
    afterStagingChanged();
}

void MainWindow::onExportData() {
    if (!session_.flags().data) return;
    // The dialog starts with a suggested name from exportName under the remembered folder.
    FileStart start = dialogStart("data", exportName(QStringLiteral("data"), false));
    start.filterIndex = 0;
    const ChosenFile chosen = prompts_.saveFile(this, Tr(text::kDataFilter), start);
    if (chosen.path.isEmpty()) return;
    rememberDialog("data", chosen);
    report(session_.exportData(EditorSession::withDefaultExtension(chosen.path, QStringLiteral("data"))));
}

void MainWindow::onImportData() {
    if (!session_.flags().data) return;
    FileStart start = dialogStart("data");
    start.filterIndex = 0;
    const ChosenFile chosen = prompts_.openFile(this, Tr(text::kDataFilter), start);
    if (chosen.path.isEmpty()) return;
    rememberDialog("data", chosen);
    report(session_.importData(chosen.path));
    afterStagingChanged();
}

void MainWindow::onExportModel() {
    if (!session_.flags().model) return;
    FileStart start = dialogStart("model", exportName(QStringLiteral("obj"), false));
    start.filterIndex = 0;
    const ChosenFile chosen = prompts_.saveFile(this, Tr(text::kModelFilter), start);
    if (chosen.path.isEmpty()) return;
    rememberDialog("model", chosen);
    report(session_.exportModel(EditorSession::withDefaultExtension(chosen.path, QStringLiteral("obj"))));
}

void MainWindow::onImportModel() {
    if (!session_.flags().model) return;
    FileStart start = dialogStart("model");
    start.filterIndex = 0;
    const ChosenFile chosen = prompts_.openFile(this, Tr(text::kModelFilter), start);
    if (chosen.path.isEmpty()) return;
    rememberDialog("model", chosen);
    report(session_.importModel(chosen.path));
    afterStagingChanged();
}

void MainWindow::onExportSound() {
    if (!session_.flags().soundExport) return;
    FileStart start = dialogStart("sound", exportName(QStringLiteral("kvs"), true));
    start.filterIndex = 0;
    const ChosenFile chosen = prompts_.saveFile(this, Tr(text::kSoundFilter), start);
    if (chosen.path.isEmpty()) return;
    rememberDialog("sound", chosen);
    report(session_.exportSound(EditorSession::withDefaultExtension(chosen.path, QStringLiteral("kvs"))));
}

void MainWindow::onImportSound() {
    if (!session_.flags().soundImport) return;
    FileStart start = dialogStart("sound");
    start.filterIndex = 0;
    const ChosenFile chosen = prompts_.openFile(this, Tr(text::kSoundFilter), start);
    if (chosen.path.isEmpty()) return;
    rememberDialog("sound", chosen);
    report(session_.importSound(chosen.path));
    afterStagingChanged();
}

void MainWindow::onUndo() {
    // The same conditions that disable the action are checked again, because a shortcut or a
    // direct call can still arrive.
    if (saveTask_ != nullptr || session_.busy() || !session_.flags().undo) return;
    session_.undo();
    // The entry is shown as it now stands, without the undone replacement.
    if (session_.currentEntry() != 0) {
        const Result loaded = session_.reload();
        showLoadedEntry();
        report(loaded);
    }
    afterStagingChanged();
}

void MainWindow::onAbout() {
    AboutDialog dialog(this);
    dialog.exec();
}

// --- saving ---

void MainWindow::onSave() {
    // The checks match the Save action's enabled state. A plain save has no continuation.
    if (saveTask_ != nullptr || session_.busy()) return;
    if (!session_.flags().save && session_.pendingCount() == 0) return;
    startSave({});
}

// then runs only after a successful save that leaves nothing pending. A second call while a save
// runs does nothing. cancelSave_ is cleared for each save, and only the repack notice can set it.
void MainWindow::startSave(std::function<void()> then) {
    if (saveTask_ != nullptr) return;
    cancelSave_.store(false);
    // A repack gets a cancellable notice shown at once. Any other save gets a progress dialog that
    // waits kSaveProgressDelayMs before appearing.
    const bool repack = session_.nextSaveIsRepack();
    QPointer<MainWindow> self(this);
    auto lastPost = std::make_shared<QElapsedTimer>();
    auto progress = [self, lastPost](const QString& text, std::uint64_t done, std::uint64_t total) {
        // Called on the worker: hand the values to the user-interface thread,
        // counted steps at most every 40 ms (a repack counts every entry).
        const bool counted = total != 0 && done != total;
        // Counted steps within 40 ms of the last post are dropped. The final step (done equal to
        // total) and uncounted steps (total 0) always post. For example, step 500 of 1000 arriving
        // 10 ms after a post is dropped, but 1000 of 1000 is sent. All copies of the callback
        // share lastPost.
        if (counted && lastPost->isValid() && lastPost->elapsed() < 40) return;
        lastPost->start();
        QMetaObject::invokeMethod(
            self.data(), [self, text, done, total] {
                // self is checked on the user-interface thread, so a post that arrives after the
                // window is gone does nothing.
                if (self) self->onSaveProgress(text, done, total);
            },
            Qt::QueuedConnection);
    };
    std::unique_ptr<SaveTask> task;
    const Result begun = session_.beginSave(task, progress, &cancelSave_);
    // When the session refuses to begin, no task, dialog or continuation is kept.
    if (!begun) {
        report(begun);
        return;
    }
    saveTask_ = std::move(task);
    afterSave_ = std::move(then);
    if (repack) {
        notice_ = new NoticeDialog(this);
        connect(notice_, &NoticeDialog::cancelRequested, this, [this] { cancelSave_.store(true); });
        notice_->show();
    } else {
        saveProgress_ = new SaveProgressDialog(this);
        saveProgressDelay_->start(kSaveProgressDelayMs);
    }
    updateCommands();
    // The worker gets a plain pointer. saveTask_ keeps ownership until onSaveDone or the
    // destructor, and both run only after the worker has finished.
    SaveTask* running = saveTask_.get();
    std::function<void()> hook = saveWorkerHook_;
    saveWatcher_->setFuture(QtConcurrent::run([running, hook] {
        // When saveWorkerHook_ is set, it runs on the worker before the save.
        if (hook) hook();
        return EditorSession::runSave(*running);
    }));
}

void MainWindow::onSaveProgress(const QString& text, quint64 done, quint64 total) {
    // Only one of the two dialogs exists for a given save, and it gets the step.
    if (notice_ != nullptr) notice_->setProgress(text, done, total);
    if (saveProgress_ != nullptr) saveProgress_->setProgress(text, done, total);
}

void MainWindow::onSaveDone() {
    // Returns when no save is pending, for example after the destructor settled it.
    if (saveTask_ == nullptr) return;
    const Result ran = saveWatcher_->result();
    // The session settles the save before the task is released. The dialogs are deleted directly
    // once the save is done.
    const Result finished = session_.finishSave(*saveTask_, ran);
    saveTask_.reset();
    saveProgressDelay_->stop();
    delete notice_;
    notice_ = nullptr;
    delete saveProgress_;
    saveProgress_ = nullptr;
    // The user's selection was loaded again by the save's end.
    if (session_.currentEntry() != 0 && session_.isOpen()) showLoadedEntry();
    afterStagingChanged();
    report(finished);
    emit saveFinished(finished.ok);
    std::function<void()> then = std::move(afterSave_);
    afterSave_ = nullptr;
    // A close waiting on this save happens only when the save succeeded. After a failure the
    // window stays open and the continuation is dropped.
    if (closeAfterSave_) {
        closeAfterSave_ = false;
        if (finished.ok) close();
        return;
    }
    if (then && finished.ok && session_.pendingCount() == 0) then();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A running batch is handled first, then a batch dialog that has not started is closed, then a
    // running save defers the close, and last the user is asked about pending work.
    if (batchTask_ != nullptr) {
        // A batch stops at the next picture; the window closes once it is settled.
        event->ignore();
        abortBatch_.store(true);
        closeAfterBatch_ = true;
        statusBar()->showMessage(Tr(text::kWaitingForBatch));
        return;
    }
    if (batchProgress_ != nullptr) closeBatchProgress();
    if (saveTask_ != nullptr) {
        // A save is never cut short: the window closes when it is done.
        event->ignore();
        closeAfterSave_ = true;
        statusBar()->showMessage(Tr(text::kWaitingForSave));
        return;
    }
    if (!settlePendingWork([this] { close(); })) {
        event->ignore();
        return;
    }
    // The window state is saved only when the close is accepted.
    if (options_.keepWindowState) saveWindowState();
    event->accept();
}

// --- batch export and import ---

bool MainWindow::batchAllowed() const {
    // The menu, the dialogs and startBatch all use this one test. It is false for an open music
    // link and while any save, busy state or batch dialog exists.
    return session_.isOpen() && !session_.isMusicLink() && saveTask_ == nullptr && !session_.busy() &&
           batchProgress_ == nullptr && batchTask_ == nullptr;
}

void MainWindow::onBatchExport() {
    if (!batchAllowed()) return;
    BatchExportDialog dialog(session_, prompts_, this);
    // The test runs again after exec, because events keep being processed while the modal dialog
    // is open.
    if (dialog.exec() != QDialog::Accepted || !batchAllowed()) return;
    const BatchExportFields fields = dialog.fields();
    openBatchProgress([this, fields](std::unique_ptr<BatchTask>& task, EditorSession::BatchProgressFn progress,
                                     const std::atomic<bool>* abort) {
        return session_.beginBatchExport(fields, task, std::move(progress), abort);
    });
}

void MainWindow::onBatchImport() {
    if (!batchAllowed()) return;
    BatchImportDialog dialog(session_, prompts_, this);
    if (dialog.exec() != QDialog::Accepted || !batchAllowed()) return;
    const BatchImportFields fields = dialog.fields();
    openBatchProgress([this, fields](std::unique_ptr<BatchTask>& task, EditorSession::BatchProgressFn progress,
                                     const std::atomic<bool>* abort) {
        // The closing save of compressed packs reports its steps, counted
        // ones at most every 40 ms.
        QPointer<MainWindow> self(this);
        auto lastPost = std::make_shared<QElapsedTimer>();
        auto saveProgress = [self, lastPost](const QString& text, std::uint64_t done, std::uint64_t total) {
            const bool counted = total != 0 && done != total;
            if (counted && lastPost->isValid() && lastPost->elapsed() < 40) return;
            lastPost->start();
            QMetaObject::invokeMethod(
                self.data(), [self, text, done, total] {
                    if (self && self->batchProgress_ != nullptr) self->batchProgress_->setStep(text, done, total);
                },
                Qt::QueuedConnection);
        };
        // The file progress goes to the batch callback, and the steps of the closing save go
        // through saveProgress to the dialog's step line.
        return session_.beginBatchImport(fields, task, std::move(progress), abort, saveProgress);
    });
}

// Only the dialog opens here. The batch begins when the dialog asks to start, through startBatch,
// which calls the stored begin function.
void MainWindow::openBatchProgress(BatchBegin begin) {
    batchBegin_ = std::move(begin);
    abortBatch_.store(false);
    batchProgress_ = new BatchProgressDialog(this);
    connect(batchProgress_, &BatchProgressDialog::startRequested, this, &MainWindow::startBatch);
    connect(batchProgress_, &BatchProgressDialog::abortRequested, this, [this] { abortBatch_.store(true); });
    // Dismissing the dialog is ignored while a batch runs. onBatchDone closes the dialog then.
    connect(batchProgress_, &BatchProgressDialog::dismissed, this, [this] {
        if (batchTask_ != nullptr) return;
        closeBatchProgress();
        updateCommands();
    });
    batchProgress_->adjustSize();
    // The dialog is centred over the main window.
    batchProgress_->move(geometry().center() - batchProgress_->rect().center());
    batchProgress_->show();
    updateCommands();
}

void MainWindow::startBatch() {
    // Returns when a batch is already running or the dialog has been closed.
    if (batchTask_ != nullptr || batchProgress_ == nullptr) return;
    abortBatch_.store(false);
    // The worker's callback keeps its own share of the post, so the struct outlives
    // closeBatchProgress resetting batchPost_.
    auto post = std::make_shared<BatchProgressPost>();
    batchPost_ = post;
    QPointer<MainWindow> self(this);
    auto progress = [self, post](const BatchProgress& p) {
        // On the worker: keep the newest numbers; one queued call at a time
        // takes them to the user-interface thread.
        {
            QMutexLocker hold(&post->mutex);
            post->latest = p;
            // While a call is queued, newer numbers only overwrite latest, and the queued call
            // will read them.
            if (post->queued) return;
            post->queued = true;
        }
        QMetaObject::invokeMethod(
            self.data(), [self] {
                if (self) self->onBatchProgress();
            },
            Qt::QueuedConnection);
    };
    std::unique_ptr<BatchTask> task;
    const Result begun = batchBegin_(task, progress, &abortBatch_);
    // When begin fails, the dialog closes and the session's message is shown.
    if (!begun) {
        closeBatchProgress();
        updateCommands();
        report(begun);
        return;
    }
    batchTask_ = std::move(task);
    batchProgress_->setRunning();
    updateCommands();
    BatchTask* running = batchTask_.get();
    std::function<void()> hook = batchWorkerHook_;
    // runBatch receives a plain pointer. batchTask_ keeps ownership until onBatchDone or the
    // destructor settles the task after the worker ends.
    batchWatcher_->setFuture(QtConcurrent::run([running, hook] {
        if (hook) hook();
        EditorSession::runBatch(*running);
    }));
}

void MainWindow::onBatchProgress() {
    if (batchPost_ == nullptr) return;
    BatchProgress p;
    {
        QMutexLocker hold(&batchPost_->mutex);
        p = batchPost_->latest;
        // Clearing queued lets the worker post again on its next callback.
        batchPost_->queued = false;
    }
    if (batchProgress_ != nullptr) batchProgress_->setProgress(p);
}

void MainWindow::onBatchDone() {
    if (batchTask_ == nullptr) return;
    // Takes any numbers still waiting before the task is settled.
    onBatchProgress();
    // The kind is read before finishBatch and reset release the task.
    const bool import = EditorSession::isImport(*batchTask_);
    const QString summary = session_.finishBatch(*batchTask_);
    batchTask_.reset();
    closeBatchProgress();
    if (import) {
        // The pictures changed in the package: the selection was loaded again.
        if (session_.currentEntry() != 0 && session_.isOpen()) showLoadedEntry();
        model_->pendingChanged();
    }
    updateCommands();
    prompts_.message(this, summary);
    emit batchFinished(summary);
    // The deferred close runs again through closeEvent, which now finds no batch task.
    if (closeAfterBatch_) {
        closeAfterBatch_ = false;
        close();
    }
}

void MainWindow::closeBatchProgress() {
    if (batchProgress_ != nullptr) {
        // deleteLater is used because this can run from the dialog's own dismissed signal.
        batchProgress_->hide();
        batchProgress_->deleteLater();
        batchProgress_ = nullptr;
    }
    batchBegin_ = nullptr;
    // Resetting the post makes a late queued onBatchProgress return early.
    batchPost_.reset();
}

}  // namespace vantrel::shell

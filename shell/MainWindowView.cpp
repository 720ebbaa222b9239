// The main window's View menu and its toolbar, the tree's filter box and
// go-to, the remembered file-dialog folders, and dragging items out of the tree.
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <cmath>

#include "shell/CatalogModel.hpp"
#include "shell/ContentView.hpp"
#include "shell/MainWindow.hpp"
#include "shell/ShellTexts.hpp"
#include "shell/TreePane.hpp"
#include "shell/UiText.hpp"

namespace vantrel::shell {

namespace {

// One row of the View texts table: the command it belongs to and the ShellTexts keys of its label
// and prompt. applyViewTexts uses the prompt as both status tip and tooltip, so the five channel
// rows share one prompt, and so do the three background rows.
struct ViewSpec {
    ViewCommand command;
    const char* text;
    const char* prompt;
};

// Texts of the View menu's commands, in ViewCommand order.
constexpr ViewSpec kViewSpecs[] = {
    {ViewCommand::ZoomIn, text::kZoomIn, text::kZoomInPrompt},
    {ViewCommand::ZoomOut, text::kZoomOut, text::kZoomOutPrompt},
    {ViewCommand::ActualSize, text::kActualSize, text::kActualSizePrompt},
    {ViewCommand::FitToWindow, text::kFitToWindow, text::kFitToWindowPrompt},
    {ViewCommand::ShowAlpha, text::kShowAlpha, text::kShowAlphaPrompt},
    {ViewCommand::ChannelColour, text::kChannelColour, text::kChannelPrompt},
    {ViewCommand::ChannelRed, text::kChannelRed, text::kChannelPrompt},
    {ViewCommand::ChannelGreen, text::kChannelGreen, text::kChannelPrompt},
    {ViewCommand::ChannelBlue, text::kChannelBlue, text::kChannelPrompt},
    {ViewCommand::ChannelAlpha, text::kChannelAlpha, text::kChannelPrompt},
    {ViewCommand::BackgroundChecker, text::kBackgroundChecker, text::kBackgroundPrompt},
    {ViewCommand::BackgroundBlack, text::kBackgroundBlack, text::kBackgroundPrompt},
    {ViewCommand::BackgroundWhite, text::kBackgroundWhite, text::kBackgroundPrompt},
    {ViewCommand::GoToEntry, text::kGoToEntry, text::kGoToEntryPrompt},
    {ViewCommand::FindEntry, text::kFindEntry, text::kFindEntryPrompt},
};
// Adding a ViewCommand without a matching row here stops the build. Rows are placed by
// spec.command, so only this count, and not the row order, decides which action gets which texts.
static_assert(std::size(kViewSpecs) == static_cast<std::size_t>(ViewCommand::Count));

// Builds the per-user settings key of one kind of file dialog; for example, kind "x" and what
// "folder" give "dialogs/x/folder".
QString SettingsKey(const char* kind, const char* what) {
    return QStringLiteral("dialogs/%1/%2").arg(QLatin1String(kind), QLatin1String(what));
}

}  // namespace

// Creates the actions without texts (applyViewTexts words them) and must run before buildViewMenu,
// which reads viewActions_. view_ must already exist, because the alpha action is connected to it
// directly; the lambdas read view_ only when triggered.
void MainWindow::buildViewActions() {
    for (const ViewSpec& spec : kViewSpecs) {
        auto* a = new QAction(this);
        viewActions_[static_cast<std::size_t>(spec.command)] = a;
        addAction(a);  // keys work whichever pane has the focus
    }
    QAction* zoomIn = viewAction(ViewCommand::ZoomIn);
    // Two keys for zooming in, because on many keyboards the plus key is the equals key with Shift
    // held.
    zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(zoomIn, &QAction::triggered, this, [this] { view_->zoomIn(); });
    QAction* zoomOut = viewAction(ViewCommand::ZoomOut);
    zoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(zoomOut, &QAction::triggered, this, [this] { view_->zoomOut(); });
    QAction* actual = viewAction(ViewCommand::ActualSize);
    actual->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(actual, &QAction::triggered, this, [this] { view_->setZoom(1.0); });
    QAction* fit = viewAction(ViewCommand::FitToWindow);
    fit->setCheckable(true);
    // toggled also fires when the check mark is set from code. Comparing with the view first keeps
    // such a sync from calling setFitToWindow again.
    connect(fit, &QAction::toggled, this, [this](bool on) {
        if (on != view_->fitToWindow()) view_->setFitToWindow(on);
    });
    QAction* alpha = viewAction(ViewCommand::ShowAlpha);
    alpha->setCheckable(true);
    connect(alpha, &QAction::toggled, view_, &ContentView::setAlphaShown);

    // A QActionGroup is exclusive by default, so checking one channel clears the others. triggered
    // is used rather than toggled, so a check mark set from code never reaches the view.
    auto* channels = new QActionGroup(this);
    const std::pair<ViewCommand, ContentView::Channel> channelOf[] = {
        {ViewCommand::ChannelColour, ContentView::Channel::Colour}, {ViewCommand::ChannelRed, ContentView::Channel::Red},
        {ViewCommand::ChannelGreen, ContentView::Channel::Green},   {ViewCommand::ChannelBlue, ContentView::Channel::Blue},
        {ViewCommand::ChannelAlpha, ContentView::Channel::Alpha}};
    for (const auto& [command, channel] : channelOf) {
        QAction* a = viewAction(command);
        a->setCheckable(true);
        channels->addAction(a);
        connect(a, &QAction::triggered, this, [this, c = channel] { view_->setChannel(c); });
    }
    // setChecked does not emit triggered, so this sets only the starting check mark and never
    // calls view_->setChannel.
    viewAction(ViewCommand::ChannelColour)->setChecked(true);

    auto* backgrounds = new QActionGroup(this);
    const std::pair<ViewCommand, ContentView::Background> backgroundOf[] = {
        {ViewCommand::BackgroundChecker, ContentView::Background::Checkerboard},
        {ViewCommand::BackgroundBlack, ContentView::Background::Black},
        {ViewCommand::BackgroundWhite, ContentView::Background::White}};
    for (const auto& [command, background] : backgroundOf) {
        QAction* a = viewAction(command);
        a->setCheckable(true);
        backgrounds->addAction(a);
        connect(a, &QAction::triggered, this, [this, b = background] { view_->setBackground(b); });
    }
    // As with the channels, this only marks the checkerboard as chosen and does not call
    // view_->setBackground.
    viewAction(ViewCommand::BackgroundChecker)->setChecked(true);

    QAction* goTo = viewAction(ViewCommand::GoToEntry);
    goTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(goTo, &QAction::triggered, this, &MainWindow::onGoToEntry);
    QAction* find = viewAction(ViewCommand::FindEntry);
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // Ctrl+F moves the focus into the filter box and selects its text, so typing replaces the old
    // filter.
    connect(find, &QAction::triggered, this, [this] {
        filterBox_->setFocus(Qt::ShortcutFocusReason);
        filterBox_->selectAll();
    });
}

// The menus start with empty titles; applyViewTexts fills them in, and does so again after each
// change of language.
void MainWindow::buildViewMenu() {
    viewMenu_ = menuBar()->addMenu(QString());
    for (ViewCommand c : {ViewCommand::ZoomIn, ViewCommand::ZoomOut, ViewCommand::ActualSize, ViewCommand::FitToWindow})
        viewMenu_->addAction(viewAction(c));
    viewMenu_->addSeparator();
    viewMenu_->addAction(viewAction(ViewCommand::ShowAlpha));
    channelMenu_ = viewMenu_->addMenu(QString());
    for (ViewCommand c : {ViewCommand::ChannelColour, ViewCommand::ChannelRed, ViewCommand::ChannelGreen,
                          ViewCommand::ChannelBlue, ViewCommand::ChannelAlpha})
        channelMenu_->addAction(viewAction(c));
    backgroundMenu_ = viewMenu_->addMenu(QString());
    for (ViewCommand c : {ViewCommand::BackgroundChecker, ViewCommand::BackgroundBlack, ViewCommand::BackgroundWhite})
        backgroundMenu_->addAction(viewAction(c));
    viewMenu_->addSeparator();
    viewMenu_->addAction(viewAction(ViewCommand::FindEntry));
    viewMenu_->addAction(viewAction(ViewCommand::GoToEntry));
}

// The menus and the toolbar are checked for null, so this may run before they are built.
// filterBox_ is not checked, so it must already exist.
void MainWindow::applyViewTexts() {
    for (const ViewSpec& spec : kViewSpecs) {
        QAction* a = viewAction(spec.command);
        a->setText(Tr(spec.text));
        a->setStatusTip(Tr(spec.prompt));
        a->setToolTip(Tr(spec.prompt));
    }
    if (viewMenu_ != nullptr) viewMenu_->setTitle(Tr(text::kMenuView));
    if (channelMenu_ != nullptr) channelMenu_->setTitle(Tr(text::kMenuChannel));
    if (backgroundMenu_ != nullptr) backgroundMenu_->setTitle(Tr(text::kMenuBackground));
    if (viewToolBar_ != nullptr) viewToolBar_->setWindowTitle(Tr(text::kViewToolbarName));
    filterBox_->setPlaceholderText(Tr(text::kFilterPlaceholder));
    updateZoomPane();
}

// For example, a zoom of 1.5 shows 150, and 0.0625 gives 6.25 %, so round(62.5) / 10 shows 6.3. A
// percent just under 10, such as 9.96, rounds up and shows 10.
void MainWindow::updateZoomPane() {
    if (zoomPane_ == nullptr) return;
    const double percent = view_->zoom() * 100.0;
    // Whole percents, one decimal below 10 %.
    const QString number = percent >= 10.0 ? QString::number(std::lround(percent))
                                           : QString::number(std::round(percent * 10.0) / 10.0);
    zoomPane_->setText(Tr(text::kZoomStatus).arg(number));
}

// --- finding entries ---

void MainWindow::applyFilter() {
    // Stopping the delay timer keeps an already scheduled apply from running a second time.
    filterDelay_->stop();
    const QString wanted = filterBox_->text().trimmed();
    // Both sides are trimmed, so adding or removing spaces alone does not rebuild the tree.
    if (wanted == model_->filter().trimmed()) return;
    // The lambda takes wanted by reference, which holds because refilter runs it at once, before
    // it returns.
    refilter([&] { model_->setFilter(wanted); });
}

// The loaded entry and sub-item are read before the change, because rebuilding the rows can lose
// the tree's current index. Entry 0 means nothing is loaded, so no row is looked up for it.
void MainWindow::refilter(const std::function<void()>& change) {
    const std::uint32_t entry = session_.currentEntry();
    const std::uint32_t subItem = session_.currentSubItem();
    change();
    tree_->expandAtStart();
    // The loaded item stays current when the filter keeps it.
    const QModelIndex current = entry != 0 ? model_->indexOf(entry, subItem) : QModelIndex();
    if (current.isValid()) {
        tree_->setCurrentQuietly(current);
        tree_->scrollTo(current);
    }
}

// Rejects text that is not a number, and rejects 0, which stands for no entry. Surrounding spaces
// are ignored, so " 12 " goes to entry 12. A number past the end is reported by goToEntry, when no
// row is found for it.
void MainWindow::onGoToEntry() {
    if (!session_.isOpen() || model_->rowCount() == 0) return;
    const QString answer =
        prompts_.text(this, Tr(text::kGoToEntryTitle), Tr(text::kGoToEntryLabel).arg(session_.entryCount()));
    if (answer.trimmed().isEmpty()) return;
    bool ok = false;
    const uint number = answer.trimmed().toUInt(&ok);
    if (!ok || number == 0) {
        prompts_.message(this, Tr(text::kNoSuchEntry).arg(answer.trimmed()));
        return;
    }
    goToEntry(number);
}

bool MainWindow::goToEntry(std::uint32_t entry) {
    QModelIndex index = model_->indexOf(entry, 0);
    // The filter is cleared only when there is one and it hides the entry. While the box is
    // cleared, its signals are blocked so the change reaches none of its handlers, and applyFilter
    // then shows every row at once.
    if (!index.isValid() && !model_->filter().isEmpty()) {
        // Hidden by the filter: show every entry again.
        const QSignalBlocker quiet(filterBox_);
        filterBox_->clear();
        applyFilter();
        index = model_->indexOf(entry, 0);
    }
    if (!index.isValid()) {
        prompts_.message(this, Tr(text::kNoSuchEntry).arg(entry));
        return false;
    }
    // Unlike setCurrentQuietly in refilter, this selects through the normal path, as a click
    // would.
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    tree_->setFocus(Qt::ShortcutFocusReason);
    return true;
}

// --- remembered file dialogs ---

FileStart MainWindow::dialogStart(const char* kind, const QString& suggestedName) const {
    // A negative stored filter index is raised to 0, and a stored folder that is no longer a
    // directory is dropped. For example, folder "/a" with name "x.bmp" gives "/a/x.bmp"; with no
    // folder the start is the bare name. With rememberDialogs off, the folder stays empty and the
    // filter index keeps its default.
    FileStart start;
    QString folder;
    if (options_.rememberDialogs) {
        QSettings settings;
        folder = settings.value(SettingsKey(kind, "folder")).toString();
        start.filterIndex = std::max(0, settings.value(SettingsKey(kind, "filter"), 0).toInt());
        if (!folder.isEmpty() && !QFileInfo(folder).isDir()) folder.clear();
    }
    if (suggestedName.isEmpty()) start.path = folder;
    else start.path = folder.isEmpty() ? suggestedName : QDir(folder).filePath(suggestedName);
    return start;
}

void MainWindow::rememberDialog(const char* kind, const ChosenFile& chosen) const {
    // An empty path is not stored, and the stored folder is the one that holds the chosen file,
    // not the file itself.
    if (!options_.rememberDialogs || chosen.path.isEmpty()) return;
    QSettings settings;
    settings.setValue(SettingsKey(kind, "folder"), QFileInfo(chosen.path).absolutePath());
    settings.setValue(SettingsKey(kind, "filter"), chosen.filterIndex);
}

QString MainWindow::exportName(const QString& extension, bool ofItem) const {
    // Gives an empty name when nothing is loaded; a sub-item of 0 names the whole entry.
    if (session_.currentEntry() == 0) return {};
    return EditorSession::exportFileName(session_.currentEntry(), ofItem ? session_.currentSubItem() : 0, extension);
}

// --- dragging out of the tree ---

QMimeData* MainWindow::dragDataFor(const QModelIndex& index) {
    const EditorSession::ItemNumbers n = model_->numbersOf(index);
    // No drag while a save runs or the session is busy, or for a row that is not an entry.
    if (n.entry == 0 || saveTask_ != nullptr || session_.busy()) return nullptr;
    if (session_.currentEntry() != n.entry || session_.currentSubItem() != n.subItem) {
        // Exports act on the loaded item, so the dragged item is loaded first. The session is
        // checked again, because a true result from selectItem alone does not show that this item
        // is now loaded.
        if (!selectItem(n.entry, n.subItem)) return nullptr;
        if (session_.currentEntry() != n.entry || session_.currentSubItem() != n.subItem) return nullptr;
    }
    const CommandFlags f = session_.flags();
    // Only a sub-item of a texture pack is dragged as a picture; anything else needs the data
    // command enabled.
    const bool picture = n.subItem != 0 && session_.kind() == ContentKind::TexturePack && f.picture;
    if (!picture && !f.data) return nullptr;
    // The temporary folder is made once and reused. It belongs to the window through dragFolder_
    // and goes away with it.
    if (dragFolder_ == nullptr || !dragFolder_->isValid()) {
        dragFolder_ = std::make_unique<QTemporaryDir>();
        if (!dragFolder_->isValid()) return nullptr;
    }
    // The picture as BMP, else the entry's data block, under its export name.
    const QString name = picture ? EditorSession::exportFileName(n.entry, n.subItem, QStringLiteral("bmp"))
                                 : EditorSession::exportFileName(n.entry, 0, QStringLiteral("data"));
    const QString path = QDir(dragFolder_->path()).filePath(name);
    // Export names repeat for the same item, so a file left from an earlier drag is removed before
    // writing.
    QFile::remove(path);
    // The export runs here on the user-interface thread, so the wait cursor covers it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result written = picture ? session_.exportPicture(path, EditorSession::PictureFormat::Bmp)
                                   : session_.exportData(path);
    QApplication::restoreOverrideCursor();
    if (!written) {
        report(written);
        return nullptr;
    }
    // The new QMimeData goes to the caller, which takes ownership of it.
    auto* carried = new QMimeData;
    carried->setUrls({QUrl::fromLocalFile(path)});
    return carried;
}

}  // namespace vantrel::shell

// Browsing: selections, titles, size texts, command states, context menus,
// keys, settings check marks, File > Open and the question about unsaved work.
#include <QLabel>
#include <QMenu>
#include <QDialog>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QSignalSpy>
#include <QTest>

#include "ShellFixture.hpp"
#include "shell/CatalogModel.hpp"
#include "shell/ContentView.hpp"
#include "shell/TreePane.hpp"
#include "tools/sample/sample_game.hpp"

using namespace vantrel::shell;
using namespace vantrel::shell::testing;
namespace e0 = vantrel::sample::entry0;

namespace {

// Selects the motion entry and stages `bytes` over it through Import data:
// one pending replacement.
bool StageMotionBlock(Editor& ed, const QByteArray& bytes) {
    // The selection comes first, and a failed select returns false before anything is written or
    // staged. This lets the caller's QVERIFY fail at the right step.
    if (!ed.select(e0::kMotion, 0)) return false;
    // The block is written into the editor's scratch area, so the test never touches the game
    // files.
    const QString block = ed.scratchPath(QStringLiteral("block.data"));
    QFile f(block);
    // Comparing the write result with bytes.size() catches both a failed write (-1) and a partial
    // one.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
    f.close();
    // This queues {block, 0} as the answer the next open-file prompt receives, so the Import data
    // dialog picks this file without any user.
    ed.prompts.opens.push_back({block, 0});
    ed.window->action(Command::ImportData)->trigger();
    // A count of exactly 1 is required, so the helper also fails if something was already staged
    // before this import.
    return ed.session->pendingCount() == 1;
}

}  // namespace

// Each _data slot fills rows that QTest runs through the test slot of the same name, once per row.
class BrowseTest : public QObject {
    Q_OBJECT
private slots:
    void startShowsWelcome();
    void pictureOfPack();
    void rootItemOfPack();
    void modelAfterPicture();
    void soundBanks_data();
    void soundBanks();
    void contextMenuByKind_data();
    void contextMenuByKind();
    void disabledKeysDoNothing();
    void checkMarksFollowSettings();
    void openCancelled();
    void openAsksAboutPendingWork();
    void openAfterDiscarding();
    void closeAsksAboutPendingWork();
    void refusedFileName();
    void treeLabelsAndExpansion();
    void pictureDecodedOnWorker();
    void droppedPackageOpens();
    void aboutDialog();
    void checkPackage();
};

// With nothing open, the window shows the base title and the welcome picture. The view's content
// size is 600x450, independent of the area compared below.
void BrowseTest::startShowsWelcome() {
    Editor ed;
    QCOMPARE(ed.window->windowTitle(), QStringLiteral("雾岚纪资源工具1.5"));
    QCOMPARE(ed.window->view()->shows(), ContentView::Shows::Welcome);
    QCOMPARE(ed.window->view()->contentSize(), QSize(600, 450));
    const QImage welcome(QStringLiteral(":/vantrel/welcome.png"));
    QVERIFY(!welcome.isNull());
    // Only the top-left 200x200 of the welcome image is compared. Converting it to RGB32 first
    // keeps a format difference from failing SamePixels.
    QVERIFY(SamePixels(ed.viewPixels(), welcome.convertToFormat(QImage::Format_RGB32).copy(0, 0, 200, 200)));
    // Pane 1 shows its name until the first idle update, then the (empty) size text.
    QTRY_COMPARE(ed.window->sizePane()->text(), QString());
    // Every data, picture, model, sound, batch, save and undo command is checked to be off; of the
    // listed commands only Open is on.
    for (Command c : {Command::ImportData, Command::ExportData, Command::Save, Command::Undo, Command::ImportPicture,
                      Command::ExportPicture, Command::ImportModel, Command::ExportModel, Command::ImportSound,
                      Command::ExportSound, Command::BatchImport, Command::BatchExport})
        QVERIFY(!ed.enabled(c));
    QVERIFY(ed.enabled(Command::Open));
}

void BrowseTest::pictureOfPack() {
    Editor ed;
    QVERIFY(ed.open());
    // Opening changes the title to the opened-package form even before anything is selected.
    QCOMPARE(ed.window->windowTitle(), QStringLiteral("真雾岚纪资源工具1.5"));
    QVERIFY(ed.select(e0::kPackRaw, 2));
    // The title is traced from the selection: package base name, entry position 1 of 14, then
    // frame 2 of the 3 frames, because sub-item 2 was selected.
    QCOMPARE(ed.window->windowTitle(), QStringLiteral("LINKDATA0: 数据包 1/14  帧 2/3"));
    // The size text is width*height of the shown frame, 16*8, and it matches contentSize on the
    // next lines.
    QCOMPARE(ed.window->sizePane()->text(), QStringLiteral("16*8"));
    QCOMPARE(ed.window->view()->shows(), ContentView::Shows::Picture);
    QCOMPARE(ed.window->view()->contentSize(), QSize(16, 8));
    QVERIFY(ed.enabled(Command::ImportPicture));
    QVERIFY(ed.enabled(Command::ExportPicture));
    QVERIFY(ed.enabled(Command::ImportData));
    QVERIFY(ed.enabled(Command::ExportData));
    // Undo and Save stay off because nothing has been staged.
    QVERIFY(!ed.enabled(Command::Undo));
    QVERIFY(!ed.enabled(Command::Save));
    QVERIFY(!ed.enabled(Command::ImportModel));
    QVERIFY(!ed.enabled(Command::ExportSound));
    // Drawn unchanged at the top-left: the view's pixels are the picture's.
    const QImage shown = ed.viewPixels();
    QVERIFY(SamePixels(shown, ed.window->view()->picture()));
    // Nothing beyond the picture.
    QCOMPARE(QColor(shown.pixel(20, 4)), QColor(Qt::white));
    QCOMPARE(QColor(shown.pixel(4, 10)), QColor(Qt::white));
}

void BrowseTest::rootItemOfPack() {
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackRaw, 2));
    // Going from frame 2 back to sub-item 0 selects the entry's root item, which drops the frame
    // part from the title.
    QVERIFY(ed.select(e0::kPackRaw, 0));
    QCOMPARE(ed.window->windowTitle(), QStringLiteral("LINKDATA0: 数据包 1/14"));
    QCOMPARE(ed.window->sizePane()->text(), QStringLiteral("数据包根项"));
    QCOMPARE(ed.window->view()->shows(), ContentView::Shows::Nothing);
    // (2,2) would lie inside the previous frame if it were left on screen; white shows the view
    // was cleared.
    QCOMPARE(QColor(ed.viewPixels().pixel(2, 2)), QColor(Qt::white));
    QVERIFY(!ed.enabled(Command::ImportPicture));
    QVERIFY(!ed.enabled(Command::ExportPicture));
    QVERIFY(!ed.enabled(Command::Undo));
    // The root item still allows Export data, though every picture command is off.
    QVERIFY(ed.enabled(Command::ExportData));
}

void BrowseTest::modelAfterPicture() {
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackRaw, 1));
    // Moving from a picture to a model entry must clear the picture and switch the enabled
    // commands to the model pair.
    QVERIFY(ed.select(e0::kModel, 0));
    // Non-picture items get this fixed size-pane message instead of a width*height text.
    QCOMPARE(ed.window->sizePane()->text(), QStringLiteral("非图片或工具尚未支持"));
    QCOMPARE(ed.window->windowTitle(), QStringLiteral("LINKDATA0: 数据包 3/14"));
    QVERIFY(ed.enabled(Command::ImportModel));
    QVERIFY(ed.enabled(Command::ExportModel));
    QVERIFY(!ed.enabled(Command::ImportPicture));
    QVERIFY(!ed.enabled(Command::ExportPicture));
    QVERIFY(!ed.enabled(Command::ImportSound));
    QVERIFY(!ed.enabled(Command::ExportSound));
    QCOMPARE(ed.window->view()->shows(), ContentView::Shows::Nothing);
}

// There are two rows: a bank inside LINKDATA0.BIN, where sound import stays off, and entry 3 of
// BGMLINK.G1L, where it is on. Both select a nonzero stream.
void BrowseTest::soundBanks_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<uint>("entry");
    QTest::addColumn<uint>("stream");
    QTest::addColumn<bool>("canImport");
    QTest::addColumn<QString>("title");
    QTest::newRow("bank in a package") << QStringLiteral("LINKDATA0.BIN") << uint(e0::kSoundBank) << 2u << false
                                       << QStringLiteral("LINKDATA0: 数据包 4/14");
    QTest::newRow("music link") << QStringLiteral("BGMLINK.G1L") << 3u << 1u << true
                                << QStringLiteral("BGMLINK: 数据包 3/4");
}

void BrowseTest::soundBanks() {
    QFETCH(QString, file);
    QFETCH(uint, entry);
    QFETCH(uint, stream);
    QFETCH(bool, canImport);
    QFETCH(QString, title);
    Editor ed;
    QVERIFY(ed.open(file));
    // A nonzero stream index selects one stream inside the bank, which is what turns Export sound
    // on.
    QVERIFY(ed.select(entry, stream));
    QVERIFY(ed.enabled(Command::ExportSound));
    QCOMPARE(ed.enabled(Command::ImportSound), canImport);
    QCOMPARE(ed.window->windowTitle(), title);
    QVERIFY(!ed.enabled(Command::ImportPicture));
    // The entry item itself: no stream chosen, both sound commands off.
    QVERIFY(ed.select(entry, 0));
    QVERIFY(!ed.enabled(Command::ExportSound));
    QVERIFY(!ed.enabled(Command::ImportSound));
    // Exporting writes the stream where the dialog says, with .kvs added.
    QVERIFY(ed.select(entry, stream));
    // The save prompt is answered with a path that has no extension, so the check at the end shows
    // that the export adds .kvs.
    ed.prompts.saves.push_back({ed.scratchPath(QStringLiteral("stream")), 0});
    ed.window->action(Command::ExportSound)->trigger();
    // On failure, QVERIFY2 prints every queued message joined with '|', so an unexpected error
    // text shows in the log.
    QVERIFY2(ed.prompts.messages.isEmpty(), qPrintable(ed.prompts.messages.join(QLatin1Char('|'))));
    QVERIFY(QFile::exists(ed.scratchPath(QStringLiteral("stream.kvs"))));
}

// Each row lists the menu texts in order, with an empty string standing for a separator.
// Kind-specific rows put their own pair first, then save, undo, a separator and the data pair. The
// "other" row has only the data pair followed by save and undo, with no separator.
void BrowseTest::contextMenuByKind_data() {
    QTest::addColumn<uint>("entry");
    QTest::addColumn<uint>("subItem");
    QTest::addColumn<QStringList>("items");
    const QString save = QStringLiteral("保存修改(&S)");
    const QString undo = QStringLiteral("撤消修改(&R)");
    const QString importData = QStringLiteral("导入数据(&Y)");
    const QString exportData = QStringLiteral("导出数据(&U)");
    QTest::newRow("texture pack") << uint(e0::kPackRaw) << 1u
                                  << QStringList{QStringLiteral("导入图片(&I)"), QStringLiteral("导出图片(&E)"), save,
                                                 undo, QString(), importData, exportData};
    QTest::newRow("model") << uint(e0::kModel) << 0u
                           << QStringList{QStringLiteral("导入模型"), QStringLiteral("导出模型"), save, undo,
                                          QString(), importData, exportData};
    QTest::newRow("sound bank") << uint(e0::kSoundBank) << 1u
                                << QStringList{QStringLiteral("导入声音"), QStringLiteral("导出声音"), save, undo,
                                               QString(), importData, exportData};
    // The motion entry is the "other" kind, so no picture, model or sound pair appears in its
    // menu.
    QTest::newRow("other") << uint(e0::kMotion) << 0u << QStringList{importData, exportData, save, undo};
}

void BrowseTest::contextMenuByKind() {
    QFETCH(uint, entry);
    QFETCH(uint, subItem);
    QFETCH(QStringList, items);
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(ed.select(entry, subItem));
    // The unique_ptr owns the returned menu, so it is deleted at the end of the test.
    std::unique_ptr<QMenu> menu(ed.window->createContextMenu(ed.window.get()));
    QStringList texts;
    // Separators are mapped to an empty QString so the list compares directly with the rows'
    // QString() entries.
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QString() : a->text());
    QCOMPARE(texts, items);
    // The items are the window's commands: enabled by the same flags.
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("撤消修改(&R)")) QVERIFY(!a->isEnabled());
}

void BrowseTest::disabledKeysDoNothing() {
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kModel, 0));
    // Shortcuts only reach an active window, so the test waits for activation before sending keys.
    ed.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ed.window.get()));
    ed.window->tree()->setFocus();
    // No picture selected: Ctrl+I and Ctrl+E ask for nothing.
    QTest::keyClick(ed.window->tree(), Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(ed.window->tree(), Qt::Key_E, Qt::ControlModifier);
    // Nothing staged: Ctrl+R and Ctrl+S do nothing either.
    QTest::keyClick(ed.window->tree(), Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(ed.window->tree(), Qt::Key_S, Qt::ControlModifier);
    // Zero prompt counts and no running save show that none of the four disabled shortcuts started
    // a dialog or a save.
    QCOMPARE(ed.prompts.openAsked, 0);
    QCOMPARE(ed.prompts.saveAsked, 0);
    QVERIFY(!ed.window->saveRunning());
    // Enabled keys work from either pane: Ctrl+U exports data (the menu shows
    // the key, and the key does what the label promises).
    ed.window->view()->setFocus();
    QTest::keyClick(ed.window->view(), Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(ed.prompts.saveAsked, 1);
    // The filter string identifies the Export data dialog as the one Ctrl+U opened.
    QCOMPARE(ed.prompts.lastFilter, QStringLiteral("数据文件(*.data);;所有文件(*.*) (*)"));
    QVERIFY(ed.select(e0::kPackRaw, 1));
    ed.window->tree()->setFocus();
    QTest::keyClick(ed.window->tree(), Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(ed.prompts.openAsked, 1);
}

void BrowseTest::checkMarksFollowSettings() {
    Editor ed;
    // The sample's settings: append mode, Japanese tables.
    QVERIFY(ed.window->action(Command::AppendMode)->isChecked());
    QVERIFY(!ed.window->action(Command::FullMode)->isChecked());
    QVERIFY(ed.window->action(Command::Japanese)->isChecked());
    // After these two triggers, FullMode clears AppendMode and TraditionalChinese clears Japanese,
    // so each pair acts as an exclusive group.
    ed.window->action(Command::FullMode)->trigger();
    ed.window->action(Command::TraditionalChinese)->trigger();
    QVERIFY(ed.window->action(Command::FullMode)->isChecked());
    QVERIFY(!ed.window->action(Command::AppendMode)->isChecked());
    QVERIFY(ed.window->action(Command::TraditionalChinese)->isChecked());
    QVERIFY(!ed.window->action(Command::Japanese)->isChecked());
    // The session itself reports the new choices as packMode 1 and language 0, not just the check
    // marks.
    QCOMPARE(ed.session->packMode(), 1);
    QCOMPARE(ed.session->language(), 0);
    // Stored in the settings file: a new session reads them back.
    ed.restart();
    QVERIFY(ed.window->action(Command::FullMode)->isChecked());
    QVERIFY(ed.window->action(Command::TraditionalChinese)->isChecked());
}

// Open with a cancelled dialog still closes the current package. The title returns to its base
// form, the welcome view comes back and the model empties.
void BrowseTest::openCancelled() {
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackRaw, 1));
    ed.prompts.opens.push_back({});  // the dialog is cancelled
    ed.window->action(Command::Open)->trigger();
    QCOMPARE(ed.prompts.openAsked, 1);
    QCOMPARE(ed.window->windowTitle(), QStringLiteral("真雾岚纪资源工具1.5"));
    QCOMPARE(ed.window->view()->shows(), ContentView::Shows::Welcome);
    QCOMPARE(ed.window->sizePane()->text(), QString());
    for (Command c : {Command::ImportData, Command::ExportData, Command::Save, Command::Undo, Command::ImportPicture,
                      Command::ExportPicture})
        QVERIFY(!ed.enabled(c));
    // The old tree is gone with its index: nothing of it can be selected.
    QCOMPARE(ed.window->model()->rowCount(), 0);
    // No replacement was pending, so Open never asked the unsaved-work question.
    QVERIFY(ed.prompts.pendingAsked.empty());
}

void BrowseTest::openAsksAboutPendingWork() {
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(StageMotionBlock(ed, QByteArray(100, 'x')));
    const QString title = ed.window->windowTitle();

    // The answer is queued before Open, so the unsaved-work question receives Cancel.
    ed.prompts.answers.push_back(PendingAnswer::Cancel);
    ed.window->action(Command::Open)->trigger();
    // pendingAsked holds exactly one entry, equal to 1: one question was asked.
    QCOMPARE(ed.prompts.pendingAsked, std::vector<int>{1});
    QCOMPARE(ed.prompts.openAsked, 1);  // only the import's dialog: Open stopped before its own
    QCOMPARE(ed.session->pendingCount(), 1);
    QCOMPARE(ed.window->windowTitle(), title);
    QVERIFY(ed.enabled(Command::Save));
    QVERIFY(ed.enabled(Command::Undo));
    // The model still holds its one root row, so the open package was left in place.
    QVERIFY(ed.window->model()->rowCount() == 1);
    // The same for a package given by path (command line, drop).
    ed.prompts.answers.push_back(PendingAnswer::Cancel);
    // openPackage, used for command-line and dropped paths, returns false when the question is
    // cancelled, and the staged block and old package stay.
    QVERIFY(!ed.window->openPackage(ed.gamePath(QStringLiteral("LINKDATA1.BIN"))));
    QCOMPARE(ed.session->pendingCount(), 1);
    QCOMPARE(ed.session->packageFileName(), QStringLiteral("LINKDATA0.BIN"));
}

void BrowseTest::openAfterDiscarding() {
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(StageMotionBlock(ed, QByteArray(10, 'y')));
    // Discard lets openPackage continue: the pending replacement is dropped and the other package
    // opens with Save off.
    ed.prompts.answers.push_back(PendingAnswer::Discard);
    QVERIFY(ed.window->openPackage(ed.gamePath(QStringLiteral("LINKDATA1.BIN"))));
    QCOMPARE(ed.session->pendingCount(), 0);
    QCOMPARE(ed.session->packageFileName(), QStringLiteral("LINKDATA1.BIN"));
    QVERIFY(!ed.enabled(Command::Save));
}

void BrowseTest::closeAsksAboutPendingWork() {
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(StageMotionBlock(ed, QByteArray(10, 'z')));
    ed.prompts.answers.push_back(PendingAnswer::Cancel);
    // close() returns false on Cancel, and the window stays visible with the block still pending.
    QVERIFY(!ed.window->close());
    QVERIFY(ed.window->isVisible());
    QCOMPARE(ed.session->pendingCount(), 1);
    // Saving first, then closing: the block is on disk and the window goes.
    ed.prompts.answers.push_back(PendingAnswer::Save);
    // With a Save answer, close() still returns false because the save runs on; the window only
    // goes after waitForSave, hence QTRY_VERIFY.
    QVERIFY(!ed.window->close());
    QVERIFY(ed.waitForSave());
    QTRY_VERIFY(!ed.window->isVisible());
    QCOMPARE(ed.session->pendingCount(), 0);
    // The restart and reopen read the package back from disk, so the export below shows what the
    // save actually wrote.
    ed.restart();
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kMotion, 0));
    ed.prompts.saves.push_back({ed.scratchPath(QStringLiteral("out")), 0});
    ed.window->action(Command::ExportData)->trigger();
    QFile back(ed.scratchPath(QStringLiteral("out.data")));
    QVERIFY(back.open(QIODevice::ReadOnly));
    // The package keeps the entry's recorded size; the block fills its start.
    QVERIFY(back.readAll().startsWith(QByteArray(10, 'z')));
}

void BrowseTest::refusedFileName() {
    Editor ed;
    // The copy has the same contents under another name in the scratch area, so only the name and
    // location can cause the refusal.
    QFile::copy(ed.gamePath(QStringLiteral("LINKDATA0.BIN")), ed.scratchPath(QStringLiteral("OTHER.BIN")));
    QVERIFY(!ed.window->openPackage(ed.scratchPath(QStringLiteral("OTHER.BIN"))));
    // The refusal shows exactly one message and leaves the title at its base form.
    QCOMPARE(ed.prompts.messages, QStringList{QStringLiteral("仅支持游戏目录下的资源文件，且文件名不能更改！")});
    QCOMPARE(ed.window->windowTitle(), QStringLiteral("真雾岚纪资源工具1.5"));
}

void BrowseTest::treeLabelsAndExpansion() {
    Editor ed;
    QVERIFY(ed.open());
    CatalogModel* model = ed.window->model();
    // The package's root is row 0 of the invisible top level, and its label is the package file
    // name.
    const QModelIndex root = model->index(0, 0);
    QCOMPARE(model->data(root, Qt::DisplayRole).toString(), QStringLiteral("LINKDATA0.BIN"));
    QVERIFY(ed.window->tree()->isExpanded(root));
    // Pack of 3 pictures: collapsed; of 2: expanded.
    const QModelIndex pack3 = model->indexOf(e0::kPackRaw, 0);
    const QModelIndex pack2 = model->indexOf(e0::kPackCompressed, 0);
    QVERIFY(!ed.window->tree()->isExpanded(pack3));
    QVERIFY(ed.window->tree()->isExpanded(pack2));
    QCOMPARE(model->rowCount(pack3), 3);
    // Children are labelled with a four-digit number one higher than the row: row 2 becomes
    // "0003".
    QCOMPARE(model->data(model->index(2, 0, pack3), Qt::DisplayRole).toString(), QStringLiteral("0003_图片"));
    QCOMPARE(model->parent(model->index(2, 0, pack3)), pack3);
    QCOMPARE(model->parent(pack3), root);
    // No item for the entry whose type code gets none.
    QVERIFY(!model->indexOf(e0::kUnlisted, 0).isValid());
    // Selecting the root loads nothing.
    ed.window->tree()->setCurrentIndex(root);
    QCOMPARE(ed.session->currentEntry(), 0u);
}

void BrowseTest::pictureDecodedOnWorker() {
    MainWindow::Options options = Editor::TestOptions();
    // A threshold of 0 sends every picture to a worker. inlineEd keeps the default options and
    // decodes the same frame inline as a reference.
    options.backgroundDecodePixels = 0;  // every picture goes to a worker
    Editor background(options);
    Editor inlineEd;
    QVERIFY(background.open());
    QVERIFY(inlineEd.open());
    QVERIFY(inlineEd.select(e0::kPackRaw, 3));
    // The spy is created before the select, so a pictureShown emitted during or right after it is
    // counted.
    QSignalSpy shown(background.window.get(), &MainWindow::pictureShown);
    QVERIFY(background.select(e0::kPackRaw, 3));
    // Title and size text at once; the picture when it is decoded.
    QCOMPARE(background.window->windowTitle(), QStringLiteral("LINKDATA0: 数据包 1/14  帧 3/3"));
    QCOMPARE(background.window->sizePane()->text(), QStringLiteral("16*16"));
    // wait() returns false if the signal came before waiting began, so a count of 1 is accepted as
    // well.
    QVERIFY(shown.wait(10000) || shown.count() == 1);
    QCOMPARE(background.window->view()->contentSize(), QSize(16, 16));
    QVERIFY(SamePixels(background.viewPixels(), inlineEd.window->view()->picture()));
    // A picture decoded after the user moved on is dropped.
    QVERIFY(background.select(e0::kPackRaw, 2));
    QVERIFY(background.select(e0::kModel, 0));
    // Waiting until no decode runs and then processing events lets any queued result arrive before
    // the view and signal count are checked.
    QTRY_VERIFY(!background.window->decodeRunning());
    QCoreApplication::processEvents();
    QCOMPARE(background.window->view()->shows(), ContentView::Shows::Nothing);
    QCOMPARE(shown.count(), 1);
}

void BrowseTest::droppedPackageOpens() {
    Editor ed;
    // The drop is sent only if the drag-enter event was accepted; otherwise the lambda returns
    // false without dropping.
    auto drop = [&ed](const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at(300, 200);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(ed.window.get(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(ed.window.get(), &dropped);
        return true;
    };
    // Only the six package names are taken.
    QFile::copy(ed.gamePath(QStringLiteral("LINKDATA.IDX")), ed.scratchPath(QStringLiteral("LINKDATA.IDX")));
    // LINKDATA.IDX is refused at drag enter even though it is a real game file copied unchanged.
    QVERIFY(!drop(ed.scratchPath(QStringLiteral("LINKDATA.IDX"))));
    QVERIFY(drop(ed.gamePath(QStringLiteral("BGMLINK.G1L"))));
    // QTRY_VERIFY allows the package to open after the drop event has returned.
    QTRY_VERIFY(ed.session->isOpen());
    QCOMPARE(ed.session->packageFileName(), QStringLiteral("BGMLINK.G1L"));
    // Nothing is selected after a drop, so the title keeps the opened-package base form.
    QCOMPARE(ed.window->windowTitle(), QStringLiteral("真雾岚纪资源工具1.5"));
}

void BrowseTest::aboutDialog() {
    Editor ed;
    QString caption;
    bool hasPicture = false;
    // The About dialog blocks trigger() in its own event loop. This zero timer runs inside that
    // loop, finds the dialog by object name, records its title and whether any label holds a
    // pixmap, then accepts it so trigger() returns.
    QTimer::singleShot(0, [&] {
        auto* about = ed.window->findChild<QDialog*>(QStringLiteral("aboutDialog"));
        if (about == nullptr) return;
        caption = about->windowTitle();
        for (QLabel* l : about->findChildren<QLabel*>()) hasPicture |= !l->pixmap().isNull();
        about->accept();
    });
    ed.window->action(Command::About)->trigger();
    QCOMPARE(caption, QStringLiteral("关于雾岚纪资源工具"));
    QVERIFY(hasPicture);
    // The About command's tooltip text is checked as well.
    QCOMPARE(ed.window->action(Command::About)->toolTip(), QStringLiteral("关于"));
}

void BrowseTest::checkPackage() {
    Editor ed;
    // Check package is off until a package is open.
    QVERIFY(!ed.enabled(Command::CheckPackage));  // nothing open
    QVERIFY(ed.open());
    QVERIFY(ed.enabled(Command::CheckPackage));
    ed.window->action(Command::CheckPackage)->trigger();
    // QTRY_COMPARE waits because the check's result message may arrive after trigger() returns.
    QTRY_COMPARE(ed.prompts.messages.size(), 1);
    // The sample is sound; its hand-made table lists 4 pictures for a pack of 2: a remark.
    QVERIFY2(ed.prompts.messages.front().contains(QString::fromUtf8("未发现损坏")),
             qPrintable(ed.prompts.messages.front()));
    QVERIFY(ed.prompts.messages.front().contains(QString::fromUtf8("提示")));
    // The command stays enabled after a run, so the check can be repeated.
    QVERIFY(ed.enabled(Command::CheckPackage));
}

// QTEST_MAIN supplies main() to run every private slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(BrowseTest)
#include "test_shell_browse.moc"

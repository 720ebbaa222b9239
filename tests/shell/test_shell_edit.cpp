// Whole edits through the window: a replaced picture seen at once, marked as
// pending, saved in append mode and in full mode (with the notice dialog and
// its Cancel), seen again after reopening; selections refused while a save runs.
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>

#include "ShellFixture.hpp"
#include "shell/CatalogModel.hpp"
#include "shell/ContentView.hpp"
#include "shell/NoticeDialog.hpp"
#include "shell/TreePane.hpp"
#include "tools/sample/sample_game.hpp"

using namespace vantrel::shell;
using namespace vantrel::shell::testing;
namespace e0 = vantrel::sample::entry0;

namespace {

// An unreadable or missing file gives an empty array instead of failing, so callers only compare
// contents.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Imports `image` as a BMP over the selected picture through the command.
void ImportOver(Editor& ed, const QImage& image, const QString& name) {
    // The second value of each queued prompt answer picks the dialog's filter by its place, 0
    // being the first. A QVERIFY that fails here returns only from this helper, so the calling
    // test goes on to its own checks.
    const QString bmp = ed.scratchPath(name);
    QVERIFY(WriteBmp32(bmp, image));
    ed.prompts.opens.push_back({bmp, 0});
    ed.window->action(Command::ImportPicture)->trigger();
    // Any message means the import was refused. The messages are joined with '|' so the failure
    // output shows all of them.
    QVERIFY2(ed.prompts.messages.isEmpty(), qPrintable(ed.prompts.messages.join(QLatin1Char('|'))));
}

}  // namespace

// Each slot builds its own Editor, so no test depends on the state another one left behind.
class EditTest : public QObject {
    Q_OBJECT
private slots:
    void pendingPictureShownAndMarked();
    void pendingEntryShownFromStaging();
    void wrongSizeRefused();
    void undoShowsTheOriginal();
    void appendSaveThenReopen();
    void fullSaveWithNotice();
    void fullSaveCancelled();
    void selectionRefusedWhileSaving();
    void closeWaitsForSave();
    void longAppendSaveShowsProgress();
    void pngExportAndImportBack();
};

void EditTest::pendingPictureShownAndMarked() {
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackRaw, 1));
    // Takes the top-left 8×8 of the picture before the import. The pattern has the same size,
    // because a picture of another size is refused (see wrongSizeRefused).
    const QImage before = ed.viewPixels().copy(0, 0, 8, 8);
    const QImage pattern = BlockPattern(8, 8, 1);
    ImportOver(ed, pattern, QStringLiteral("p.bmp"));
    // Shown at once, pixel for pixel.
    QVERIFY(SamePixels(ed.viewPixels(), pattern));
    // Proves that the pattern differs from the original, or the pixel check above would show
    // nothing.
    QVERIFY(!SamePixels(before, pattern));
    QVERIFY(ed.enabled(Command::Undo));
    QVERIFY(ed.enabled(Command::Save));
    // Marked in the tree (the picture and its entry) and counted in the status bar.
    CatalogModel* model = ed.window->model();
    // Row 0 under an entry is the entry's own item, and rows 1 and up are its pictures.
    const QModelIndex entry = model->indexOf(e0::kPackRaw, 0);
    const QModelIndex picture = model->indexOf(e0::kPackRaw, 1);
    QVERIFY(model->data(picture, Qt::FontRole).value<QFont>().bold());
    QVERIFY(model->data(entry, Qt::FontRole).value<QFont>().bold());
    // An unchanged sibling carries no font at all, an invalid variant, rather than a non-bold one.
    QVERIFY(!model->data(model->indexOf(e0::kPackRaw, 2), Qt::FontRole).isValid());
    QVERIFY(ed.window->pendingPane()->isVisible());
    QCOMPARE(ed.window->pendingPane()->text(), QStringLiteral("未保存的修改：1"));
    // Away and back: drawn from the staging area, undo available.
    QVERIFY(ed.select(e0::kModel, 0));
    QVERIFY(ed.select(e0::kPackRaw, 1));
    QVERIFY(SamePixels(ed.viewPixels(), pattern));
    QVERIFY(ed.enabled(Command::Undo));
    // A sibling without a replacement: undo off.
    QVERIFY(ed.select(e0::kPackRaw, 2));
    QVERIFY(!ed.enabled(Command::Undo));
}

void EditTest::pendingEntryShownFromStaging() {
    Editor ed;
    QVERIFY(ed.open());
    // Replace the motion entry by a texture pack's bytes: after reselection it
    // is loaded from the staging area and shows as a texture pack.
    QVERIFY(ed.select(e0::kPackRaw, 0));
    // The save prompt gets a name without an extension, and the check below expects "pack.data",
    // so the export appends ".data".
    ed.prompts.saves.push_back({ed.scratchPath(QStringLiteral("pack")), 0});
    ed.window->action(Command::ExportData)->trigger();
    QVERIFY(QFile::exists(ed.scratchPath(QStringLiteral("pack.data"))));
    QVERIFY(ed.select(e0::kMotion, 0));
    // The exported pack bytes are imported over the motion entry, so the replacement differs in
    // kind from the original.
    ed.prompts.opens.push_back({ed.scratchPath(QStringLiteral("pack.data")), 0});
    ed.window->action(Command::ImportData)->trigger();
    QVERIFY(ed.prompts.messages.isEmpty());
    QVERIFY(ed.enabled(Command::Undo));
    QVERIFY(ed.window->model()->data(ed.window->model()->indexOf(e0::kMotion, 0), Qt::FontRole).value<QFont>().bold());
    QVERIFY(ed.select(e0::kModel, 0));
    QVERIFY(ed.select(e0::kMotion, 0));
    // The kind comes from the staged bytes, not from what the entry held before.
    QCOMPARE(ed.session->kind(), ContentKind::TexturePack);
    QCOMPARE(ed.window->sizePane()->text(), QStringLiteral("数据包根项"));
}

void EditTest::wrongSizeRefused() {
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackRaw, 1));
    const QString bmp = ed.scratchPath(QStringLiteral("big.bmp"));
    // A 16×8 picture over the 8×8 one must be refused.
    QVERIFY(WriteBmp32(bmp, BlockPattern(16, 8, 0)));
    ed.prompts.opens.push_back({bmp, 0});
    ed.window->action(Command::ImportPicture)->trigger();
    // The refusal text is compared exactly, trailing "\n " included.
    QCOMPARE(ed.prompts.messages, QStringList{QStringLiteral("图片大小不相符！\n ")});
    QCOMPARE(ed.session->pendingCount(), 0);
    QVERIFY(!ed.enabled(Command::Save));
    QVERIFY(!ed.window->pendingPane()->isVisible());
}

void EditTest::undoShowsTheOriginal() {
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackRaw, 1));
    const QImage original = ed.viewPixels().copy(0, 0, 8, 8);
    ImportOver(ed, BlockPattern(8, 8, 2), QStringLiteral("u.bmp"));
    // Ctrl+R is sent to the tree first. If that left the change pending, the Undo action is
    // triggered, so either path must end with no pending change and the original pixels.
    QTest::keyClick(ed.window->tree(), Qt::Key_R, Qt::ControlModifier);
    if (ed.session->pendingCount() != 0) ed.window->action(Command::Undo)->trigger();
    QCOMPARE(ed.session->pendingCount(), 0);
    QVERIFY(SamePixels(ed.viewPixels(), original));
    QVERIFY(!ed.enabled(Command::Undo));
    QVERIFY(!ed.enabled(Command::Save));
}

void EditTest::appendSaveThenReopen() {
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackRaw, 1));
    const QImage pattern = BlockPattern(8, 8, 3);
    ImportOver(ed, pattern, QStringLiteral("a.bmp"));
    // The size before saving is kept, because an append-mode save must make the package grow
    // rather than rewrite it in place.
    const qint64 sizeBefore = QFileInfo(ed.gamePath(QStringLiteral("LINKDATA0.BIN"))).size();
    ed.window->action(Command::Save)->trigger();
    QVERIFY(ed.waitForSave());
    QVERIFY2(ed.prompts.messages.isEmpty(), qPrintable(ed.prompts.messages.join(QLatin1Char('|'))));
    QCOMPARE(ed.session->pendingCount(), 0);
    QVERIFY(!ed.enabled(Command::Save));
    // The selection is loaded again, now from the package.
    QCOMPARE(ed.window->windowTitle(), QStringLiteral("LINKDATA0: 数据包 1/14  帧 1/3"));
    QVERIFY(SamePixels(ed.viewPixels(), pattern));
    QVERIFY(QFileInfo(ed.gamePath(QStringLiteral("LINKDATA0.BIN"))).size() > sizeBefore);  // appended
    // Restarting drops the window and the session, so after reopening, the pixels can only come
    // from what was written to disk.
    ed.restart();
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackRaw, 1));
    QVERIFY(SamePixels(ed.viewPixels(), pattern));
    QVERIFY(!ed.enabled(Command::Undo));
}

void EditTest::fullSaveWithNotice() {
    Editor ed;
    // Full mode is chosen before opening, so the save rebuilds the package.
    ed.window->action(Command::FullMode)->trigger();
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackCompressed, 2));
    // Row 2 of the compressed pack is 32×32, so the pattern matches its size.
    const QImage pattern = BlockPattern(32, 32, 4);
    ImportOver(ed, pattern, QStringLiteral("f.bmp"));
    // The hook blocks the save worker on the semaphore until release(). This keeps the save
    // running while the notice dialog and the disabled commands are checked.
    QSemaphore go;
    ed.window->setSaveWorkerHook([&go] { go.acquire(); });
    ed.window->action(Command::Save)->trigger();
    NoticeDialog* notice = ed.window->noticeDialog();
    QVERIFY(notice != nullptr);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->windowTitle(), QStringLiteral("完整模式"));
    QVERIFY(notice->cancelButton()->isEnabled());
    QVERIFY(!ed.enabled(Command::Save));
    QVERIFY(!ed.enabled(Command::Open));
    go.release();
    QVERIFY(ed.waitForSave());
    QVERIFY2(ed.prompts.messages.isEmpty(), qPrintable(ed.prompts.messages.join(QLatin1Char('|'))));
    // The notice dialog is gone once the save ends.
    QVERIFY(ed.window->noticeDialog() == nullptr);
    QCOMPARE(ed.session->pendingCount(), 0);
    // Every entry on a 2048-byte boundary: the rebuilt file is a whole number of them.
    QCOMPARE(QFileInfo(ed.gamePath(QStringLiteral("LINKDATA0.BIN"))).size() % 2048, 0);
    ed.restart();
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackCompressed, 2));
    // A tolerance of 8 per channel allows for the lossy DXT5 encoding.
    QVERIFY(SamePixels(ed.viewPixels(), pattern, 8));  // DXT5-encoded now
}

void EditTest::fullSaveCancelled() {
    Editor ed;
    ed.window->action(Command::FullMode)->trigger();
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackRaw, 1));
    ImportOver(ed, BlockPattern(8, 8, 5), QStringLiteral("c.bmp"));
    // Snapshots of the package and its index, to prove that the cancelled rebuild left both byte
    // for byte unchanged.
    const QByteArray package = ReadAll(ed.gamePath(QStringLiteral("LINKDATA0.BIN")));
    const QByteArray index = ReadAll(ed.gamePath(QStringLiteral("LINKDATA.IDX")));
    QSemaphore go;
    ed.window->setSaveWorkerHook([&go] { go.acquire(); });
    ed.window->action(Command::Save)->trigger();
    QVERIFY(ed.window->noticeDialog() != nullptr);
    // Cancel is clicked while the worker is still held. Only then is the worker released, so the
    // cancel is seen before the rebuild could finish.
    QTest::mouseClick(ed.window->noticeDialog()->cancelButton(), Qt::LeftButton);
    go.release();
    QVERIFY(ed.waitForSave());
    QCOMPARE(ed.prompts.messages, QStringList{QStringLiteral("已取消重新打包，数据包未被修改。\n ")});
    QCOMPARE(ReadAll(ed.gamePath(QStringLiteral("LINKDATA0.BIN"))), package);
    QCOMPARE(ReadAll(ed.gamePath(QStringLiteral("LINKDATA.IDX"))), index);
    // The replacement is still there to save later.
    QCOMPARE(ed.session->pendingCount(), 1);
    QVERIFY(ed.enabled(Command::Save));
    QVERIFY(SamePixels(ed.viewPixels(), BlockPattern(8, 8, 5)));
}

void EditTest::selectionRefusedWhileSaving() {
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackRaw, 1));
    ImportOver(ed, BlockPattern(8, 8, 6), QStringLiteral("s.bmp"));
    QSemaphore go;
    ed.window->setSaveWorkerHook([&go] { go.acquire(); });
    ed.window->action(Command::Save)->trigger();
    // The hook holds the worker, so the save is still running here.
    QVERIFY(ed.window->saveRunning());
    const QModelIndex loaded = ed.window->tree()->currentIndex();
    // The click itself goes through. The refusal shows only as the busy message and as the session
    // staying on kPackRaw.
    QVERIFY(ed.select(e0::kModel, 0));
    QCOMPARE(ed.prompts.messages, QStringList{QStringLiteral("正在处理数据包中……请等待操作完成！")});
    QCOMPARE(ed.session->currentEntry(), uint(e0::kPackRaw));
    QCOMPARE(ed.window->tree()->currentIndex(), loaded);  // the highlight stays on what is loaded
    // File > Open is off while the save runs.
    QVERIFY(!ed.enabled(Command::Open));
    go.release();
    QVERIFY(ed.waitForSave());
    // No further message appears once the save has finished.
    QCOMPARE(ed.prompts.messages.size(), 1);
    // The same selection is accepted once no save runs.
    QVERIFY(ed.select(e0::kModel, 0));
    QCOMPARE(ed.session->currentEntry(), uint(e0::kModel));
}

void EditTest::closeWaitsForSave() {
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackRaw, 1));
    ImportOver(ed, BlockPattern(8, 8, 7), QStringLiteral("w.bmp"));
    QSemaphore go;
    ed.window->setSaveWorkerHook([&go] { go.acquire(); });
    ed.window->action(Command::Save)->trigger();
    // While the save runs, close() returns false and the window stays open.
    QVERIFY(!ed.window->close());  // waits for the save
    QVERIFY(ed.window->isVisible());
    go.release();
    QVERIFY(ed.waitForSave());
    // Once the save ends, the window closes by itself. QTRY polls until it is hidden.
    QTRY_VERIFY(!ed.window->isVisible());
    // No pending change is left, so the save completed rather than being dropped by the close.
    QCOMPARE(ed.session->pendingCount(), 0);
}

void EditTest::longAppendSaveShowsProgress() {
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackRaw, 1));
    ImportOver(ed, BlockPattern(8, 8, 8), QStringLiteral("l.bmp"));
    QSemaphore go;
    ed.window->setSaveWorkerHook([&go] { go.acquire(); });
    ed.window->action(Command::Save)->trigger();
    // The progress dialog exists as soon as the save starts, but stays hidden at first.
    auto* progress = ed.window->findChild<QDialog*>(QStringLiteral("saveProgressDialog"));
    QVERIFY(progress != nullptr);
    QVERIFY(!progress->isVisible());  // a quick save shows nothing
    // The worker is held, so the save counts as long, and the dialog must appear within 5 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible(), 5000);
    // The notice dialog belongs to full mode and is absent in append mode.
    QVERIFY(ed.window->noticeDialog() == nullptr);
    go.release();
    QVERIFY(ed.waitForSave());
    // After the save, the progress dialog is destroyed, not just hidden.
    QVERIFY(ed.window->findChild<QDialog*>(QStringLiteral("saveProgressDialog")) == nullptr);
    QVERIFY(ed.prompts.messages.isEmpty());
}

void EditTest::pngExportAndImportBack() {
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackRaw, 1));  // the 32-bit picture
    const QImage shown = ed.viewPixels().copy(0, 0, 8, 8);
    // The fourth filter of the export dialog is PNG: ".png" is appended.
    ed.prompts.saves.push_back({ed.scratchPath(QStringLiteral("picture")), 3});
    ed.window->action(Command::ExportPicture)->trigger();
    // lastFilter records the filter string of the last file dialog, and the fourth entry must be
    // the PNG one.
    QVERIFY(ed.prompts.lastFilter.endsWith(QStringLiteral("PNG图片(*.png)")));
    const QString png = ed.scratchPath(QStringLiteral("picture.png"));
    QImage written(png);
    QVERIFY(!written.isNull());
    QCOMPARE(written.size(), QSize(8, 8));
    // Edited in an image editor (here: Qt's own PNG writer) and imported back.
    written.setPixelColor(0, 0, QColor(10, 200, 30));
    QVERIFY(written.save(png, "PNG"));
    ed.prompts.opens.push_back({png, 3});
    ed.window->action(Command::ImportPicture)->trigger();
    QVERIFY2(ed.prompts.messages.isEmpty(), qPrintable(ed.prompts.messages.join('|')));
    QCOMPARE(ed.session->pendingCount(), 1);
    const QImage after = ed.viewPixels().copy(0, 0, 8, 8);
    // The exact colour comes back, so the import into this 32-bit picture loses nothing. The
    // unedited pixel (5,5) stays as it was shown before.
    QCOMPARE(QColor(after.pixel(0, 0)), QColor(10, 200, 30));
    QCOMPARE(after.pixel(5, 5), shown.pixel(5, 5));
}

QTEST_MAIN(EditTest)
#include "test_shell_edit.moc"

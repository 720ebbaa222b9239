// Batch > 批量导出... and 批量导入... through the window: the parameter
// dialogs' fields and checks, the progress dialog's start and abort, files
// written by an export, an export imported back changing nothing, and edited
// pictures replaced in the package and shown.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

#include "ShellFixture.hpp"
#include "shell/BatchExportDialog.hpp"
#include "shell/BatchImportDialog.hpp"
#include "shell/BatchProgressDialog.hpp"
#include "tools/sample/sample_game.hpp"

using namespace vantrel::shell;
using namespace vantrel::shell::testing;
namespace e0 = vantrel::sample::entry0;

namespace {

// Holds the batch worker before its first picture until let go.
struct HeldWorker {
    // held gets one permit each time the hook is entered; release is what the hook blocks on, so
    // the batch stays stopped until letGo.
    QSemaphore held;
    QSemaphore release;
    // The hook captures this, so the HeldWorker must outlive every batch that can call it.
    explicit HeldWorker(MainWindow& window) {
        window.setBatchWorkerHook([this] {
            held.release();
            release.acquire();
        });
    }
    // Waits up to 10 s for the hook to be entered; false means the batch never reached its first
    // picture.
    bool reached() { return held.tryAcquire(1, 10000); }
    // One permit lets one hook call through and a later call blocks again, which is why
    // importReplacesAndShows clears the hook before its next batch.
    void letGo() { release.release(); }
};

// These are compared verbatim with ScriptedPrompts::messages, so the trailing newline and space
// are part of the text.
const QString kBadFolder = QStringLiteral("非法路径！\n ");
const QString kNumberEmpty = QStringLiteral("序号不能为空！\n ");

// A file that cannot be opened reads as an empty array.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs `act` on the modal dialog of type D that `trigger` opens; the dialog
// is rejected afterwards when `act` left it open.
template <class D>
void WithModal(const std::function<void()>& trigger, const std::function<void(D&)>& act) {
    // The zero-delay timer is queued before trigger(), and the modal dialog's own event loop fires
    // it while the dialog is the active modal widget. If no D is modal at that moment, reached
    // stays false and the check fails.
    bool reached = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        reached = true;
        act(*dialog);
        // A dialog that act already accepted or closed is left alone; only one still open is
        // rejected, so that trigger() can return.
        if (dialog->isVisible()) dialog->reject();
    });
    trigger();
    QVERIFY(reached);
}

// Lists only plain files matching *.bmp, sorted by name, so the lists can be compared in order.
QStringList BmpFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
}

// Fills the export dialog and presses OK.
void ExportFields(BatchExportDialog& d, const QString& first, const QString& last, const QString& folder) {
    // setText skips the typing validators, so empty and out-of-range values reach the dialog's own
    // checks when OK is clicked.
    d.firstEntryEdit()->setText(first);
    d.lastEntryEdit()->setText(last);
    d.folderEdit()->setText(folder);
    d.okButton()->click();
}

// Runs a batch export of first..last into folder up to its progress dialog.
void OpenExport(Editor& ed, const QString& first, const QString& last, const QString& folder) {
    // Returns once the parameter dialog has closed; the batch then waits in its progress dialog
    // until start is pressed.
    WithModal<BatchExportDialog>([&] { ed.window->action(Command::BatchExport)->trigger(); },
                                 [&](BatchExportDialog& d) { ExportFields(d, first, last, folder); });
}

// Presses 开始 and waits for the batch's end; returns its closing message.
QString StartAndWait(Editor& ed) {
    // The spy exists before the click, so an early end is still caught; the emptiness test covers
    // a signal already delivered during the click. The result is the signal's first argument, the
    // batch's closing text.
    BatchProgressDialog* progress = ed.window->batchProgressDialog();
    if (progress == nullptr) return QStringLiteral("(no progress dialog)");
    QSignalSpy finished(ed.window.get(), &MainWindow::batchFinished);
    progress->startButton()->click();
    if (finished.isEmpty() && !finished.wait(30000)) return QStringLiteral("(batch did not end)");
    return finished.front().front().toString();
}

// Also returns the path when the folder already exists.
QString MakeFolder(Editor& ed, const QString& name) {
    const QString path = ed.scratchPath(name);
    QDir().mkpath(path);
    return path;
}

}  // namespace

// Each slot is a separate test with its own Editor, so no two tests share a temporary folder.
class BatchTest : public QObject {
    Q_OBJECT
private slots:
    void menuItemsFollowThePackage();
    void exportDialogChecks();
    void importDialogChecks();
    void exportWritesTheRange();
    void abortStopsWriting();
    void importBackChangesNothing();
    void importReplacesAndShows();
    void closeWaitsForBatch();
};

// The batch commands follow the open package: they are enabled only while the package holds
// pictures.
void BatchTest::menuItemsFollowThePackage() {
    Editor ed;
    QVERIFY(!ed.enabled(Command::BatchExport));
    QVERIFY(!ed.enabled(Command::BatchImport));
    QVERIFY(ed.open());
    QVERIFY(ed.enabled(Command::BatchExport));
    QVERIFY(ed.enabled(Command::BatchImport));
    // The music bank holds no pictures.
    QVERIFY(ed.open(QStringLiteral("BGMLINK.G1L")));
    QVERIFY(!ed.enabled(Command::BatchExport));
    QVERIFY(!ed.enabled(Command::BatchImport));
}

void BatchTest::exportDialogChecks() {
    Editor ed;
    QVERIFY(ed.open());
    const QString folder = MakeFolder(ed, QStringLiteral("out"));
    WithModal<BatchExportDialog>([&] { ed.window->action(Command::BatchExport)->trigger(); },
                                 [&](BatchExportDialog& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("批量导出参数设定"));
        // Both range fields start at entry 1, and the folder field starts empty.
        QCOMPARE(d.firstEntryEdit()->text(), QStringLiteral("1"));
        QCOMPARE(d.lastEntryEdit()->text(), QStringLiteral("1"));
        QVERIFY(d.folderEdit()->text().isEmpty());
        // The naming rule is shown greyed out.
        QVERIFY(!d.findChild<QLineEdit*>(QStringLiteral("rulePrefixEdit"))->isEnabled());
        QVERIFY(!d.findChild<QLineEdit*>(QStringLiteral("ruleSuffixEdit"))->isEnabled());
        // Digits only.
        d.firstEntryEdit()->clear();
        QTest::keyClicks(d.firstEntryEdit(), QStringLiteral("1a2-"));
        QCOMPARE(d.firstEntryEdit()->text(), QStringLiteral("12"));

        // The picker's answer fills the field; a cancelled picker empties it.
        ed.prompts.folders.push_back(folder);
        // The first click takes the queued folder. The second finds the queue empty, so
        // ScriptedPrompts returns an empty string.
        d.browseButton()->click();
        QCOMPARE(d.folderEdit()->text(), folder);
        QCOMPARE(ed.prompts.folderTitles.back(), QStringLiteral("导出的图片保存在此目录"));
        d.browseButton()->click();
        QVERIFY(d.folderEdit()->text().isEmpty());

        struct Case {
            const char* first;
            const char* last;
            QString folder;
            QString message;
        };
        // Each case must produce exactly one message. The "3" to "2" case is refused because its
        // end lies before its start.
        const Case cases[] = {
            {"1", "1", QString(), kBadFolder},
            {"1", "1", folder + QStringLiteral("/missing"), kBadFolder},
            {"", "1", folder, kNumberEmpty},
            {"1", "", folder, kNumberEmpty},
            {"", "", QString(), kBadFolder},  // the folder is checked first
            {"3", "2", folder, QStringLiteral("结束序号不能小于起始序号！\n ")},
            {"99999", "99999", folder, QStringLiteral("条目编号超出范围！\n ")},
            {"0", "1", folder, QStringLiteral("条目编号超出范围！\n ")},
        };
        for (const Case& c : cases) {
            ed.prompts.messages.clear();
            ExportFields(d, QString::fromUtf8(c.first), QString::fromUtf8(c.last), c.folder);
            QCOMPARE(ed.prompts.messages, QStringList{c.message});
            // A refused OK leaves the dialog open, so the next case reuses it.
            QVERIFY(d.isVisible());
        }
    });
    // Cancelled: no batch.
    QVERIFY(ed.window->batchProgressDialog() == nullptr);
    QVERIFY(ed.enabled(Command::BatchExport));
}

void BatchTest::importDialogChecks() {
    Editor ed;
    QVERIFY(ed.open());
    const QString folder = MakeFolder(ed, QStringLiteral("in"));
    WithModal<BatchImportDialog>([&] { ed.window->action(Command::BatchImport)->trigger(); },
                                 [&](BatchImportDialog& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("批量导入参数设定"));
        // The start entry defaults to 1, like the export range, and the warning label text is
        // checked verbatim.
        QCOMPARE(d.startEntryEdit()->text(), QStringLiteral("1"));
        QVERIFY(d.findChild<QLabel*>(QStringLiteral("warningLabel"))->text() ==
                QStringLiteral("注意：本功能会在点击确定按钮后立即执行修改，请注意备份。"));
        // The "to" row repeats the prefix and suffix while they are typed.
        QTest::keyClicks(d.prefixEdit(), QStringLiteral("qwe"));
        QCOMPARE(d.prefixShownEdit()->text(), QStringLiteral("qwe"));
        QTest::keyClicks(d.suffixEdit(), QStringLiteral("_a"));
        QCOMPARE(d.suffixShownEdit()->text(), QStringLiteral("_a"));
        QVERIFY(!d.prefixShownEdit()->isEnabled());
        QVERIFY(d.prefixShownEdit()->isReadOnly());
        // Typing "0x1" leaves "01": the number fields keep only digits, and a leading zero
        // survives.
        QTest::keyClicks(d.firstNumberEdit(), QStringLiteral("0x1"));
        QCOMPARE(d.firstNumberEdit()->text(), QStringLiteral("01"));

        ed.prompts.folders.push_back(folder);
        d.browseButton()->click();
        QCOMPARE(d.folderEdit()->text(), folder);
        QCOMPARE(ed.prompts.folderTitles.back(), QStringLiteral("将要导入的图片的存放目录"));

        struct Case {
            const char* start;
            const char* first;
            const char* last;
            QString folder;
            QString message;
        };
        // Each case sets all four fields and the folder, then expects one message; a last number
        // below the first has its own message.
        const Case cases[] = {
            {"1", "001", "018", QString(), kBadFolder},
            {"1", "001", "", folder, kNumberEmpty},
            {"", "001", "018", folder, kNumberEmpty},
            {"1", "", "018", folder, kNumberEmpty},
            {"1", "018", "001", folder, QStringLiteral("最后一个文件的序号不能小于第一个文件的序号！\n ")},
            {"99999", "001", "018", folder, QStringLiteral("条目编号超出范围！\n ")},
        };
        for (const Case& c : cases) {
            ed.prompts.messages.clear();
            d.startEntryEdit()->setText(QString::fromUtf8(c.start));
            d.firstNumberEdit()->setText(QString::fromUtf8(c.first));
            d.lastNumberEdit()->setText(QString::fromUtf8(c.last));
            d.folderEdit()->setText(c.folder);
            d.okButton()->click();
            QCOMPARE(ed.prompts.messages, QStringList{c.message});
            QVERIFY(d.isVisible());
        }

        // The export's names: the rule's fields give way to the range.
        QVERIFY(!d.fromEntryEdit()->isEnabled());
        d.exportNamesBox()->setChecked(true);
        QVERIFY(d.fromEntryEdit()->isEnabled());
        QVERIFY(!d.prefixEdit()->isEnabled());
        QVERIFY(!d.startEntryEdit()->isEnabled());
        ed.prompts.messages.clear();
        d.folderEdit()->setText(folder);
        d.fromEntryEdit()->clear();
        d.okButton()->click();
        QCOMPARE(ed.prompts.messages, QStringList{kNumberEmpty});
        QVERIFY(d.isVisible());
    });
    QVERIFY(ed.window->batchProgressDialog() == nullptr);

    // Refused while replacements are staged.
    ed.prompts.messages.clear();
    // Stages one replacement: a BMP at the selected picture's own size, given as the answer to the
    // open prompt. No message means ImportPicture accepted it; with that change staged, the batch
    // import below is refused with its own message.
    QVERIFY(ed.select(e0::kPackRaw, 1));
    const auto job = ed.session->pictureJob();
    QVERIFY(job.has_value());
    const QString bmp = ed.scratchPath(QStringLiteral("staged.bmp"));
    QVERIFY(WriteBmp32(bmp, BlockPattern(static_cast<int>(job->width), static_cast<int>(job->height), 2)));
    ed.prompts.opens.push_back({bmp, 0});
    ed.window->action(Command::ImportPicture)->trigger();
    QVERIFY(ed.prompts.messages.isEmpty());
    WithModal<BatchImportDialog>([&] { ed.window->action(Command::BatchImport)->trigger(); },
                                 [&](BatchImportDialog& d) {
        d.exportNamesBox()->setChecked(true);
        d.folderEdit()->setText(folder);
        d.okButton()->click();
        QCOMPARE(ed.prompts.messages,
                 QStringList{QStringLiteral("暂存区中还有未保存的修改，请先保存或撤销，再进行批量导入！\n ")});
        QVERIFY(d.isVisible());
    });
}

void BatchTest::exportWritesTheRange() {
    Editor ed;
    QVERIFY(ed.open());
    // The single export's bytes of picture 2 of the raw pack, for comparison.
    QVERIFY(ed.select(e0::kPackRaw, 2));
    const QString single = ed.scratchPath(QStringLiteral("single.bmp"));
    ed.prompts.saves.push_back({single, 0});
    // The single export writes to the queued save answer; the batch copy of the same picture is
    // compared with it below.
    ed.window->action(Command::ExportPicture)->trigger();
    QVERIFY(QFile::exists(single));

    // Typed with a trailing separator; the progress dialog waits for 开始.
    const QString folder = MakeFolder(ed, QStringLiteral("out"));
    // The range spans two entries, kPackRaw to kPackCompressed, matching the "2/2" entry count
    // checked later.
    OpenExport(ed, QString::number(e0::kPackRaw), QString::number(e0::kPackCompressed), folder + QLatin1Char('/'));
    BatchProgressDialog* progress = ed.window->batchProgressDialog();
    QVERIFY(progress != nullptr);
    QVERIFY(progress->isVisible());
    QVERIFY(progress->windowTitle().isEmpty());
    QVERIFY(progress->startButton()->isEnabled());
    // Before start, only start is enabled and no file has been written.
    QVERIFY(!progress->abortButton()->isEnabled());
    QVERIFY(BmpFiles(folder).isEmpty());
    // No second batch meanwhile; the window stays usable.
    QVERIFY(!ed.enabled(Command::BatchExport));
    QVERIFY(!ed.enabled(Command::BatchImport));
    QVERIFY(ed.select(e0::kModel, 0));

    // What the dialog showed last, read as the batch ends.
    QString shownPictures;
    QString shownEntries;
    // The QPointer turns null if the dialog is deleted before the signal, in which case the lambda
    // reads nothing.
    QPointer<BatchProgressDialog> watched(progress);
    connect(ed.window.get(), &MainWindow::batchFinished, this, [&] {
        if (!watched) return;
        shownPictures = watched->progressText();
        shownEntries = watched->entriesText();
    });
    const QString summary = StartAndWait(ed);
    QVERIFY(ed.window->batchProgressDialog() == nullptr);
    const QStringList files = BmpFiles(folder);
    // The first pack yields the three files checked below and the rest belong to the second pack.
    // The picture counter shows that pack's total, so 8 files give "5/5".
    const auto secondPack = static_cast<int>(files.size()) - 3;
    QCOMPARE(shownPictures, QStringLiteral("%1/%1").arg(secondPack));
    QCOMPARE(shownEntries, QStringLiteral("2/2"));
    QVERIFY(files.size() > 3);
    QCOMPARE(files.mid(0, 3), (QStringList{QStringLiteral("00001_00001.bmp"), QStringLiteral("00001_00002.bmp"),
                                            QStringLiteral("00001_00003.bmp")}));
    for (const QString& f : files.mid(3)) QVERIFY2(f.startsWith(QStringLiteral("00002_")), qPrintable(f));
    // The batch writes this picture byte for byte like the single export; the expected names tie
    // kPackRaw to entry 00001.
    QCOMPARE(ReadAll(folder + QStringLiteral("/00001_00002.bmp")), ReadAll(single));
    // The summary counts every file and both packs, and it is the only message shown.
    QCOMPARE(summary, QStringLiteral("已导出 %1 张图片（2 个图包）").arg(files.size()));
    QCOMPARE(ed.prompts.messages, QStringList{summary});
    QVERIFY(ed.enabled(Command::BatchExport));

    // One entry that is no texture pack: nothing written.
    ed.prompts.messages.clear();
    const QString other = MakeFolder(ed, QStringLiteral("other"));
    OpenExport(ed, QString::number(e0::kModel), QString::number(e0::kModel), other);
    // A non-pack entry gives zero pictures and zero packs.
    QCOMPARE(StartAndWait(ed), QStringLiteral("已导出 0 张图片（0 个图包）"));
    QVERIFY(BmpFiles(other).isEmpty());

    // A file that cannot be written: one message for the batch with the
    // count and the first path, the other pictures written.
    ed.prompts.messages.clear();
    const QString blocked = MakeFolder(ed, QStringLiteral("blocked"));
    // A directory named like the second picture's file makes that one write fail while its
    // neighbours succeed.
    QVERIFY(QDir().mkpath(blocked + QStringLiteral("/00001_00002.bmp")));
    OpenExport(ed, QStringLiteral("1"), QStringLiteral("1"), blocked);
    QCOMPARE(StartAndWait(ed), QStringLiteral("导出失败！\n共 1 张图片未能写入，第一张：%1/00001_00002.bmp\n"
                                              "已导出 2 张图片（1 个图包）")
                                   .arg(blocked));
    // The failure report and the totals arrive as a single message.
    QCOMPARE(ed.prompts.messages.size(), 1);
    QVERIFY(QFile::exists(blocked + QStringLiteral("/00001_00001.bmp")));
    QVERIFY(QFile::exists(blocked + QStringLiteral("/00001_00003.bmp")));
}

void BatchTest::abortStopsWriting() {
    // "中止" and the Esc key, each while the worker is held before its first picture.
    for (const bool esc : {false, true}) {
        Editor ed;
        QVERIFY(ed.open());
        const QString folder = MakeFolder(ed, QStringLiteral("out"));
        // The hook is installed before start, so the worker stops before writing any picture.
        HeldWorker worker(*ed.window);
        OpenExport(ed, QStringLiteral("1"), QStringLiteral("14"), folder);
        BatchProgressDialog* progress = ed.window->batchProgressDialog();
        QVERIFY(progress != nullptr);
        QSignalSpy finished(ed.window.get(), &MainWindow::batchFinished);
        progress->startButton()->click();
        QVERIFY(worker.reached());
        // While the batch runs, only abort is enabled.
        QVERIFY(!progress->startButton()->isEnabled());
        QVERIFY(progress->abortButton()->isEnabled());
        // The window stays usable while an export runs.
        QVERIFY(ed.select(e0::kPackRaw, 2));
        // The selection took effect even though the export is running.
        QCOMPARE(ed.session->currentSubItem(), 2u);
        QVERIFY(ed.prompts.messages.isEmpty());
        if (esc)
            QTest::keyClick(progress, Qt::Key_Escape);
        else
            progress->abortButton()->click();
        // The dialog stays until the worker ends.
        QVERIFY(progress->isVisible());
        // Once let go after the abort, the worker ends without writing anything; the summary shows
        // zero counts with the aborted mark.
        worker.letGo();
        QVERIFY(finished.wait(30000));
        QVERIFY(ed.window->batchProgressDialog() == nullptr);
        QVERIFY(BmpFiles(folder).isEmpty());
        QCOMPARE(ed.prompts.messages, QStringList{QStringLiteral("已导出 0 张图片（0 个图包）（已中止）")});
    }

    // Before the start, Esc closes the dialog with nothing done.
    Editor ed;
    QVERIFY(ed.open());
    const QString folder = MakeFolder(ed, QStringLiteral("out"));
    OpenExport(ed, QStringLiteral("1"), QStringLiteral("2"), folder);
    QVERIFY(ed.window->batchProgressDialog() != nullptr);
    // Esc before start leaves no progress dialog, the command enabled, no files and no message.
    QTest::keyClick(ed.window->batchProgressDialog(), Qt::Key_Escape);
    QVERIFY(ed.window->batchProgressDialog() == nullptr);
    QVERIFY(ed.enabled(Command::BatchExport));
    QVERIFY(BmpFiles(folder).isEmpty());
    QVERIFY(ed.prompts.messages.isEmpty());
}

void BatchTest::importBackChangesNothing() {
    Editor ed;
    QVERIFY(ed.open());
    const QString folder = MakeFolder(ed, QStringLiteral("out"));
    // Exports entries 1 to 14 first; the package and index bytes are then kept for comparison.
    OpenExport(ed, QStringLiteral("1"), QStringLiteral("14"), folder);
    StartAndWait(ed);
    const int exported = static_cast<int>(BmpFiles(folder).size());
    QVERIFY(exported > 3);
    const QByteArray package = ReadAll(ed.gamePath(QStringLiteral("LINKDATA0.BIN")));
    const QByteArray index = ReadAll(ed.gamePath(QStringLiteral("LINKDATA.IDX")));

    ed.prompts.messages.clear();
    WithModal<BatchImportDialog>([&] { ed.window->action(Command::BatchImport)->trigger(); },
                                 [&](BatchImportDialog& d) {
        // The import reads the same folder by the export's names, over the same range.
        d.exportNamesBox()->setChecked(true);
        d.fromEntryEdit()->setText(QStringLiteral("1"));
        d.toEntryEdit()->setText(QStringLiteral("14"));
        d.folderEdit()->setText(folder);
        d.okButton()->click();
    });
    // Every exported picture counts as unchanged, none replaced or skipped, and both game files
    // stay byte-identical.
    QCOMPARE(StartAndWait(ed), QStringLiteral("已替换 0 张图片，未改变 %1 张，跳过 0 张").arg(exported));
    QVERIFY(ReadAll(ed.gamePath(QStringLiteral("LINKDATA0.BIN"))) == package);
    QVERIFY(ReadAll(ed.gamePath(QStringLiteral("LINKDATA.IDX"))) == index);
}

void BatchTest::importReplacesAndShows() {
    Editor ed;
    QVERIFY(ed.open());
    // Picture 1 of the raw pack (32-bit) by the dialog's rule, picture 1 of
    // the compressed pack by the export's names.
    QVERIFY(ed.select(e0::kPackCompressed, 1));
    const auto compressedJob = ed.session->pictureJob();
    QVERIFY(compressedJob.has_value());
    const QImage compressedPicture =
        BlockPattern(static_cast<int>(compressedJob->width), static_cast<int>(compressedJob->height), 4);
    QVERIFY(ed.select(e0::kPackRaw, 1));
    const auto rawJob = ed.session->pictureJob();
    QVERIFY(rawJob.has_value());
    const QImage rawPicture = BlockPattern(static_cast<int>(rawJob->width), static_cast<int>(rawJob->height), 3);
    // Confirms the view does not already show the pattern, so the later match proves the import.
    QVERIFY(!SamePixels(ed.viewPixels(), rawPicture));

    const QString ruleFolder = MakeFolder(ed, QStringLiteral("rule"));
    // Prefix qwe, number 001 and suffix _a make this name. With first and last number both 001 it
    // is the only file, and it replaces picture 1 of the start entry.
    QVERIFY(WriteBmp32(ruleFolder + QStringLiteral("/qwe001_a.bmp"), rawPicture));
    HeldWorker worker(*ed.window);
    WithModal<BatchImportDialog>([&] { ed.window->action(Command::BatchImport)->trigger(); },
                                 [&](BatchImportDialog& d) {
        d.startEntryEdit()->setText(QString::number(e0::kPackRaw));
        d.prefixEdit()->setText(QStringLiteral("qwe"));
        d.firstNumberEdit()->setText(QStringLiteral("001"));
        d.suffixEdit()->setText(QStringLiteral("_a"));
        d.lastNumberEdit()->setText(QStringLiteral("001"));
        d.folderEdit()->setText(ruleFolder);
        d.okButton()->click();
    });
    BatchProgressDialog* progress = ed.window->batchProgressDialog();
    QVERIFY(progress != nullptr);
    QSignalSpy finished(ed.window.get(), &MainWindow::batchFinished);
    progress->startButton()->click();
    // Held before its first picture, so the checks below see the import in progress.
    QVERIFY(worker.reached());
    // While the import writes, selections are refused and nothing is saved.
    QVERIFY(!ed.enabled(Command::Save));
    QVERIFY(!ed.enabled(Command::Open));
    // The selection is refused with the busy message, and the current entry stays kPackRaw.
    ed.select(e0::kModel, 0);
    QCOMPARE(ed.prompts.messages, QStringList{QStringLiteral("正在处理数据包中……请等待操作完成！")});
    QCOMPARE(ed.session->currentEntry(), e0::kPackRaw);
    ed.prompts.messages.clear();
    worker.letGo();
    QVERIFY(finished.wait(30000));
    // The hook is cleared so the next batch is not held; HeldWorker's one release has been spent.
    ed.window->setBatchWorkerHook({});
    QCOMPARE(ed.prompts.messages, QStringList{QStringLiteral("已替换 1 张图片，未改变 0 张，跳过 0 张")});
    // The view shows the new picture at once.
    QCOMPARE(ed.session->currentEntry(), e0::kPackRaw);
    // An exact match is expected here, unlike the block-encoded pack below.
    QVERIFY(SamePixels(ed.viewPixels(), rawPicture));
    QVERIFY(ed.enabled(Command::BatchImport));

    // The compressed pack through the export's names (rebuilt by a save).
    const QString namesFolder = MakeFolder(ed, QStringLiteral("names"));
    // This is the export's name form: the entry padded to five digits, then picture 00001.
    QVERIFY(WriteBmp32(namesFolder + QStringLiteral("/%1_00001.bmp").arg(e0::kPackCompressed, 5, 10, QLatin1Char('0')),
                       compressedPicture));
    ed.prompts.messages.clear();
    WithModal<BatchImportDialog>([&] { ed.window->action(Command::BatchImport)->trigger(); },
                                 [&](BatchImportDialog& d) {
        d.exportNamesBox()->setChecked(true);
        d.fromEntryEdit()->setText(QString::number(e0::kPackCompressed));
        d.toEntryEdit()->setText(QString::number(e0::kPackCompressed));
        d.folderEdit()->setText(namesFolder);
        d.okButton()->click();
    });
    const QString summary = StartAndWait(ed);
    // Only the start of the summary is checked.
    QVERIFY2(summary.startsWith(QStringLiteral("已替换 1 张图片，未改变 0 张")), qPrintable(summary));
    QVERIFY(ed.select(e0::kPackCompressed, 1));
    // The select adds no message of its own, so the summary is the only one.
    QVERIFY2(ed.prompts.messages.size() == 1, qPrintable(ed.prompts.messages.join(QLatin1Char('|'))));
    QVERIFY(SamePixels(ed.viewPixels(), compressedPicture, 8));  // block-encoded

    // Both stay after a restart.
    ed.restart();
    // A new session and window must reopen the package; matching pictures show that both imports
    // reached the game files.
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackRaw, 1));
    QVERIFY(SamePixels(ed.viewPixels(), rawPicture));
    QVERIFY(ed.select(e0::kPackCompressed, 1));
    QVERIFY(SamePixels(ed.viewPixels(), compressedPicture, 8));
}

void BatchTest::closeWaitsForBatch() {
    Editor ed;
    QVERIFY(ed.open());
    const QString folder = MakeFolder(ed, QStringLiteral("out"));
    HeldWorker worker(*ed.window);
    OpenExport(ed, QStringLiteral("1"), QStringLiteral("14"), folder);
    QSignalSpy finished(ed.window.get(), &MainWindow::batchFinished);
    // Started with the worker held, so the batch is still running when close is attempted.
    ed.window->batchProgressDialog()->startButton()->click();
    QVERIFY(worker.reached());
    // Closing stops the batch and waits for it.
    QVERIFY(!ed.window->close());
    QVERIFY(ed.window->isVisible());
    worker.letGo();
    QVERIFY(finished.wait(30000));
    // Once the batch ends, the refused close goes through and the window hides; the batch stopped
    // before its first picture, so it wrote nothing.
    QVERIFY(!ed.window->isVisible());
    QVERIFY(BmpFiles(folder).isEmpty());
}

// QTEST_MAIN supplies main with the QApplication the widgets need and runs each private slot as a
// test; the moc include builds the meta-object for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(BatchTest)
#include "test_shell_batch.moc"

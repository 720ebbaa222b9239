// The editor window's costs beside the core's own, in one run:
//   - opening a package of 100,000 entries until the tree is painted, beside
//     the core's open alone, with the heap the window adds per entry;
//   - selecting a 2048 x 2048 DXT5 picture until it is painted, beside
//     decoding it alone;
//   - changing the tree's filter on those 100,000 entries until the tree is
//     painted, beside building the unfiltered tree;
//   - one repaint of a 4096 x 4096 picture at several zooms, with and
//     without its alpha over the checkerboard, beside the 100 % repaint.
//   - switching the language of the words with that package open, until
//     the window is worded again and the tree painted.
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTimer>

#include <filesystem>
#include <limits>
#include <memory>

#include "codecs/pixel_decode.hpp"
#include "shell/CatalogModel.hpp"
#include "shell/ContentView.hpp"
#include "shell/EditorSession.hpp"
#include "shell/MainWindow.hpp"
#include "shell/TextLanguage.hpp"
#include "shell/TreePane.hpp"
#include "shell/UserPrompts.hpp"
#include "session/catalog.hpp"
#include "session/entry.hpp"
#include "session/settings.hpp"
#include "tools/sample/content.hpp"
#include "tools/sample/sample_game.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vantrel;

constexpr std::uint32_t kEntries = 100000;

// Answers nothing: no dialog ever opens in a benchmark.
class SilentPrompts : public shell::UserPrompts {
public:
    void message(QWidget*, const QString&) override {}
    shell::ChosenFile openFile(QWidget*, const QString&, const shell::FileStart& = {}) override { return {}; }
    shell::ChosenFile saveFile(QWidget*, const QString&, const shell::FileStart& = {}) override { return {}; }
    shell::PendingAnswer pendingWork(QWidget*, int) override { return shell::PendingAnswer::Discard; }
    QString folder(QWidget*, const QString&, const QString& = {}) override { return {}; }
    QString text(QWidget*, const QString&, const QString&) override { return {}; }
};

std::size_t HeapInUse() { return mallinfo2().uordblks; }

const fs::path& BigGame() {
    static const fs::path root = [] {
        const fs::path r = fs::temp_directory_path() / "vantrel-bench-shell-open";
        sample::SampleOptions options;
        options.extraEntries = kEntries;
        options.extraEntrySize = 64;
        options.extraCompressed = false;
        sample::WriteSampleGame(sample::BuildSampleGame(options), r / "game", r / "tools");
        return r;
    }();
    return root;
}

// Package 1 of this game holds the 2048 x 2048 DXT5 picture as its last entry.
constexpr std::uint32_t kPicturePackage = 1;
const fs::path& PictureGame() {
    static const fs::path root = [] {
        const fs::path r = fs::temp_directory_path() / "vantrel-bench-shell-picture";
        sample::SampleGame game = sample::BuildSampleGame();
        sample::SampleEntry pack;
        pack.typeCode = 1;
        pack.subItems = 1;
        pack.content = sample::MakeTexturePack({{5, 11, 11, 1, 0x00111000, 77}});
        game.packages[kPicturePackage].push_back(pack);
        sample::WriteSampleGame(game, r / "game", r / "tools");
        return r;
    }();
    return root;
}

QString Text(const fs::path& p) { return QString::fromStdString(p.string()); }


void BM_CoreOpen(benchmark::State& state) {
    const fs::path& root = BigGame();
    std::size_t heap = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        auto session = std::make_unique<shell::EditorSession>();
        session->setToolsFolder(Text(root / "tools"));
        session->loadSettings();
        if (!session->open(Text(root / "game" / "LINKDATA0.BIN"))) state.SkipWithError("open refused");
        heap = HeapInUse() - before;
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["heap_bytes_per_entry"] = static_cast<double>(heap) / kEntries;
}
BENCHMARK(BM_CoreOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_WindowOpenUntilTreeShown(benchmark::State& state) {
    const fs::path& root = BigGame();
    SilentPrompts prompts;
    std::size_t heap = 0;
    std::size_t sessionHeap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<shell::EditorSession>();
        session->setToolsFolder(Text(root / "tools"));
        session->loadSettings();
        shell::MainWindow::Options options;
        options.keepWindowState = false;
        auto window = std::make_unique<shell::MainWindow>(*session, prompts, options);
        window->resize(900, 700);
        window->show();
        QCoreApplication::processEvents();
        const std::size_t before = HeapInUse();
        state.ResumeTiming();
        if (!window->openPackage(Text(root / "game" / "LINKDATA0.BIN"))) state.SkipWithError("open refused");
        window->tree()->viewport()->repaint();  // laid out and painted
        state.PauseTiming();
        heap = HeapInUse() - before;
        // The core's share of it: the same open without a window.
        {
            const std::size_t b = HeapInUse();
            shell::EditorSession alone;
            alone.setToolsFolder(Text(root / "tools"));
            alone.loadSettings();
            alone.open(Text(root / "game" / "LINKDATA0.BIN"));
            sessionHeap = HeapInUse() - b;
        }
        window.reset();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["heap_bytes_per_entry"] = static_cast<double>(heap) / kEntries;
    state.counters["window_bytes_per_entry"] =
        (static_cast<double>(heap) - static_cast<double>(sessionHeap)) / kEntries;
}
BENCHMARK(BM_WindowOpenUntilTreeShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);


void BM_DecodeAlone(benchmark::State& state) {
    const fs::path& root = PictureGame();
    PackageSession s;
    SetToolsFolder(s, root / "tools");
    s.settings.language = 1;
    const std::string name = "LINKDATA" + std::to_string(kPicturePackage) + ".BIN";
    if (!OpenPackage(s, root / "game" / name)) {
        state.SkipWithError("open refused");
        return;
    }
    if (!SelectItem(s, s.openEntryCount(), 1)) state.SkipWithError("select refused");
    for (auto _ : state) {
        auto raster = DecodePicture(s.current, 1);
        benchmark::DoNotOptimize(raster);
    }
}
BENCHMARK(BM_DecodeAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectPictureUntilPainted(benchmark::State& state) {
    const fs::path& root = PictureGame();
    SilentPrompts prompts;
    shell::EditorSession session;
    session.setToolsFolder(Text(root / "tools"));
    session.loadSettings();
    shell::MainWindow::Options options;
    options.keepWindowState = false;
    // Arg 0: the editor's own choice (a picture of this size is decoded on the
    // user-interface thread); arg 1: forced onto a worker, as larger ones are.
    if (state.range(0) != 0) options.backgroundDecodePixels = 0;
    shell::MainWindow window(session, prompts, options);
    window.resize(1000, 800);
    window.show();
    QCoreApplication::processEvents();
    const QString name = QStringLiteral("LINKDATA%1.BIN").arg(kPicturePackage);
    if (!window.openPackage(Text(root / "game") + QStringLiteral("/") + name)) {
        state.SkipWithError("open refused");
        return;
    }
    const std::uint32_t entry = session.entryCount();
    bool shown = false;
    QEventLoop loop;
    QObject::connect(&window, &shell::MainWindow::pictureShown, [&shown, &loop] {
        shown = true;
        loop.quit();
    });
    for (auto _ : state) {
        state.PauseTiming();
        window.selectItem(1, 0);  // away, so that the next selection is a new one
        shown = false;
        state.ResumeTiming();
        window.selectItem(entry, 1);
        if (!shown) loop.exec();  // sleeps until the decoded picture is shown
        window.view()->viewport()->repaint();
    }
    if (window.view()->contentSize() != QSize(2048, 2048)) state.SkipWithError("picture not shown");
}
BENCHMARK(BM_SelectPictureUntilPainted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A window with the 100,000-entry package open.
struct BigWindow {
    SilentPrompts prompts;
    shell::EditorSession session;
    std::unique_ptr<shell::MainWindow> window;

    bool open() {
        const fs::path& root = BigGame();
        session.setToolsFolder(Text(root / "tools"));
        session.loadSettings();
        shell::MainWindow::Options options;
        options.keepWindowState = false;
        options.rememberDialogs = false;
        options.keepTextLanguage = false;
        window = std::make_unique<shell::MainWindow>(session, prompts, options);
        window->resize(900, 700);
        window->show();
        QCoreApplication::processEvents();
        return window->openPackage(Text(root / "game" / "LINKDATA0.BIN"));
    }
    // Sets the filter box's text and applies it, as after the pause in typing.
    void filter(const QString& text) {
        const QSignalBlocker quiet(window->filterBox());
        window->filterBox()->setText(text);
        window->applyFilter();
    }
};

void BM_SwitchLanguageUntilTreeShown(benchmark::State& state) {
    BigWindow w;
    if (!w.open()) {
        state.SkipWithError("open refused");
        return;
    }
    bool english = false;
    for (auto _ : state) {
        english = !english;
        w.window->action(english ? shell::Command::EnglishText : shell::Command::ChineseText)->trigger();
        QCoreApplication::processEvents();  // the change as Qt hands it to every widget
        w.window->tree()->viewport()->repaint();
    }
    shell::SetTextLanguage(shell::TextLanguage::Chinese);
}
BENCHMARK(BM_SwitchLanguageUntilTreeShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The reference: the unfiltered tree built again (model reset, the items
// expanded at start, painted).
void BM_TreeBuildUnfiltered(benchmark::State& state) {
    BigWindow w;
    if (!w.open()) {
        state.SkipWithError("open refused");
        return;
    }
    for (auto _ : state) {
        w.window->model()->reload();
        w.window->tree()->expandAtStart();
        w.window->tree()->viewport()->repaint();
    }
    state.counters["rows"] = w.window->model()->shownEntryCount();
}
BENCHMARK(BM_TreeBuildUnfiltered)->Unit(benchmark::kMillisecond)->UseRealTime();

// One change of the filter text until the tree is painted. Arg 0: a number
// (few matches); 1: a kind every extra entry has (100,000 matches); 2: the
// filter cleared again; 3: the first filter of a package (its labels are
// collected then).
void BM_TreeFilterChange(benchmark::State& state) {
    BigWindow w;
    if (!w.open()) {
        state.SkipWithError("open refused");
        return;
    }
    const int which = static_cast<int>(state.range(0));
    const QString texts[] = {QStringLiteral("12345"), QStringLiteral("杂项"), QString(), QStringLiteral("12345")};
    const QString before = which == 2 ? QStringLiteral("杂项") : QStringLiteral("图包");
    for (auto _ : state) {
        state.PauseTiming();
        if (which == 3) {
            w.window->model()->reload();  // drops the collected labels
        } else {
            w.filter(before);
        }
        w.window->tree()->viewport()->repaint();
        state.ResumeTiming();
        w.filter(texts[which]);
        w.window->tree()->viewport()->repaint();
    }
    state.counters["rows"] = w.window->model()->shownEntryCount();
}
BENCHMARK(BM_TreeFilterChange)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 4096 x 4096 picture with soft alpha in a 1000 x 800 window.
QImage BigPicture() {
    static const QImage image = [] {
        QImage img(4096, 4096, QImage::Format_ARGB32);
        QRandomGenerator random(17);
        for (int y = 0; y < img.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                row[x] = qRgba((x / 4) & 0xFF, (y / 4) & 0xFF, static_cast<int>(random.bounded(256u)), (x + y) & 0xFF);
        }
        return img;
    }();
    return image;
}

// One repaint of the whole viewport. Arg 0: the zoom in thousandths (0: fit
// to the window); arg 1: alpha shown over the checkerboard.
void BM_PictureRepaint(benchmark::State& state) {
    SilentPrompts prompts;
    shell::EditorSession session;
    shell::MainWindow::Options options;
    options.keepWindowState = false;
    options.rememberDialogs = false;
    shell::MainWindow window(session, prompts, options);
    window.resize(1000, 800);
    window.show();
    QCoreApplication::processEvents();
    shell::ContentView* view = window.view();
    view->setAlphaShown(state.range(1) != 0);
    view->showPicture(BigPicture());
    if (state.range(0) == 0) view->setFitToWindow(true);
    else view->setZoom(static_cast<double>(state.range(0)) / 1000.0, QPointF(0, 0));
    // Scrolled to the middle, where a zoomed picture is most often looked at.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() / 2);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
    while (view->preparing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
    for (auto _ : state) view->viewport()->repaint();
    state.counters["zoom_percent"] = view->zoom() * 100.0;
}
BENCHMARK(BM_PictureRepaint)
    ->ArgsProduct({{1000, 31, 62, 125, 250, 500, 0, 1500, 4000, 32000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The halved copies the view makes on a worker for zooms below 100 %.
void BM_PictureHalvedCopies(benchmark::State& state) {
    shell::ContentView view;
    view.resize(1000, 800);
    view.setBackgroundPreparePixels(std::numeric_limits<qint64>::max());  // at once, on this thread
    const QImage image = BigPicture();
    for (auto _ : state) view.showPicture(image);
}
BENCHMARK(BM_PictureHalvedCopies)->Unit(benchmark::kMillisecond)->UseRealTime();

// What showing a 4096 x 4096 picture costs the user-interface thread (the
// halved copies are made on a worker meanwhile). Arg: 0 an opaque picture,
// 1 one with alpha (alpha ignored: an opaque copy), 2 with alpha shown.
void BM_PictureShowOnUiThread(benchmark::State& state) {
    shell::ContentView view;
    view.resize(1000, 800);
    view.setAlphaShown(state.range(0) == 2);
    QImage image = BigPicture();
    if (state.range(0) == 0) image = image.convertToFormat(QImage::Format_RGB32);
    for (auto _ : state) {
        view.showPicture(image);
        state.PauseTiming();
        while (view.preparing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        view.showNothing();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PictureShowOnUiThread)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / "vantrel-bench-shell-open", ec);
    fs::remove_all(fs::temp_directory_path() / "vantrel-bench-shell-picture", ec);
    return 0;
}

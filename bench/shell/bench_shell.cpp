// The editor window's costs beside the core's own, in one run:
//   - opening a package of 100,000 entries until the tree is painted, beside
//     the core's open alone, with the heap the window adds per entry;
//   - selecting a 2048 x 2048 DXT5 picture until it is painted, beside
//     decoding it alone;
//   - switching the language of the words with that package open, until
//     the window is worded again and the tree painted.
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <filesystem>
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
    shell::ChosenFile openFile(QWidget*, const QString&) override { return {}; }
    shell::ChosenFile saveFile(QWidget*, const QString&) override { return {}; }
    shell::PendingAnswer pendingWork(QWidget*, int) override { return shell::PendingAnswer::Discard; }
    QString folder(QWidget*, const QString&) override { return {}; }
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

void BM_SwitchLanguageUntilTreeShown(benchmark::State& state) {
    const fs::path& root = BigGame();
    SilentPrompts prompts;
    shell::EditorSession session;
    session.setToolsFolder(Text(root / "tools"));
    session.loadSettings();
    shell::MainWindow::Options options;
    options.keepWindowState = false;
    options.keepTextLanguage = false;
    shell::MainWindow window(session, prompts, options);
    window.resize(900, 700);
    window.show();
    QCoreApplication::processEvents();
    if (!window.openPackage(Text(root / "game" / "LINKDATA0.BIN"))) {
        state.SkipWithError("open refused");
        return;
    }
    bool english = false;
    for (auto _ : state) {
        english = !english;
        window.action(english ? shell::Command::EnglishText : shell::Command::ChineseText)->trigger();
        QCoreApplication::processEvents();  // the change as Qt hands it to every widget
        window.tree()->viewport()->repaint();
    }
    shell::SetTextLanguage(shell::TextLanguage::Chinese);
}
BENCHMARK(BM_SwitchLanguageUntilTreeShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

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

/*
 * Sets up the editor tests' shared fixture and picture helpers. The Editor constructor writes a
 * generated sample game and its tools into a temporary folder and adds a scratch folder. restart()
 * then builds an EditorSession and a MainWindow on it, and the window's dialogs go through the
 * scripted prompts. The path and query helpers either resolve names inside that folder or go
 * through the window. WriteBmp32, BlockPattern and SamePixels let a test write a picture file,
 * import it, and compare it with what the content view shows afterwards.
 */
#include "ShellFixture.hpp"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "shell/CatalogModel.hpp"
#include "shell/ContentView.hpp"
#include "shell/TreePane.hpp"
#include "tools/sample/sample_game.hpp"

namespace vantrel::shell::testing {

// The game goes under dir/game and the tools under dir/tools; qFatal aborts the whole test run
// when the writer reports failure.
Editor::Editor(MainWindow::Options windowOptions) : options(windowOptions) {
    const sample::SampleGame game = sample::BuildSampleGame();
    const QString root = dir.path();
    if (!sample::WriteSampleGame(game, (root + QStringLiteral("/game")).toStdString(),
                                 (root + QStringLiteral("/tools")).toStdString()))
        qFatal("cannot write the sample game");
    // Files the tests write themselves, such as BMPs and export targets, are reached through
    // scratchPath and kept apart from the game files.
    QDir(root).mkpath(QStringLiteral("scratch"));
    restart();
}

// The window was built on *session, so it is dropped first.
Editor::~Editor() {
    window.reset();
    session.reset();
}

// The old window goes before the session is replaced, and the tools folder is set before
// loadSettings runs. A window that is never exposed only logs a warning and does not fail the
// test.
void Editor::restart() {
    window.reset();
    session = std::make_unique<EditorSession>();
    session->setToolsFolder(toolsFolder());
    session->loadSettings();
    window = std::make_unique<MainWindow>(*session, prompts, options);
    window->resize(900, 600);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) qWarning("window not exposed");
}

QString Editor::gamePath(const QString& file) const { return dir.path() + QStringLiteral("/game/") + file; }
QString Editor::toolsFolder() const { return dir.path() + QStringLiteral("/tools"); }
QString Editor::scratchPath(const QString& file) const { return dir.path() + QStringLiteral("/scratch/") + file; }

bool Editor::open(const QString& file) { return window->openPackage(gamePath(file)); }

bool Editor::select(std::uint32_t entry, std::uint32_t subItem) { return window->selectItem(entry, subItem); }

bool Editor::enabled(Command c) const { return window->action(c)->isEnabled(); }

// repaint() paints the viewport at once, so grab() reads the current picture; RGB32 drops alpha,
// matching the RGB-only comparison in SamePixels.
QImage Editor::viewPixels() const {
    ContentView* view = window->view();
    view->viewport()->repaint();
    return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Returns true at once when no save is running. Otherwise it waits up to ms for saveFinished, and
// still returns true if the save ended without the spy catching the signal.
bool Editor::waitForSave(int ms) {
    if (!window->saveRunning()) return true;
    QSignalSpy done(window.get(), &MainWindow::saveFinished);
    return done.wait(ms) || !window->saveRunning();
}

// The header is 14 file bytes plus a 40-byte info header, with fields little-endian. A negative
// height marks rows as stored top to bottom, so row 0 is written first. For a 2 x 3 image the size
// field is 54 + 2 * 3 * 4 = 78, and 32-bit rows need no padding.
bool WriteBmp32(const QString& path, const QImage& image) {
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width();
    const int h = img.height();
    QByteArray out(54, '\0');
    auto put32 = [&out](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<std::uint32_t>(54 + w * h * 4));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(-h));  // top-down
    out[26] = 1;
    out[28] = 32;
    put32(34, static_cast<std::uint32_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];  // 0xAARRGGBB: bytes B, G, R, A
            char px[4] = {static_cast<char>(p & 0xFF), static_cast<char>((p >> 8) & 0xFF),
                          static_cast<char>((p >> 16) & 0xFF), static_cast<char>((p >> 24) & 0xFF)};
            out.append(px, 4);
        }
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
}

// The colour index is (x / 4 + 3 * (y / 4) + seed) % 6, so each 4 x 4 block is flat. For example,
// pixel (5, 9) with seed 2 gives 1 + 6 + 2 = 9, which is index 3, white. Seeds one apart differ in
// every block.
QImage BlockPattern(int width, int height, int seed) {
    static const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0),     qRgb(0, 0, 255),
                                   qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 0)};
    QImage img(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.setPixel(x, y, colours[(x / 4 + 3 * (y / 4) + seed) % 6]);
    return img;
}

// Only the top-left area of expected's size is compared, and alpha is ignored; R, G and B may each
// differ by up to tolerance, so 0 means an exact match.
bool SamePixels(const QImage& shown, const QImage& expected, int tolerance) {
    if (shown.width() < expected.width() || shown.height() < expected.height()) return false;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
                std::abs(qBlue(a) - qBlue(b)) > tolerance)
                return false;
        }
    return true;
}

}  // namespace vantrel::shell::testing

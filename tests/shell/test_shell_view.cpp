// The editor's View menu and tree extras: zoom, alpha over a background,
// channel views, the tree's filter on a 100,000-entry package, go-to,
// remembered file-dialog folders and dragging items out.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include "ShellFixture.hpp"
#include "shell/CatalogModel.hpp"
#include "shell/ContentView.hpp"
#include "shell/TreePane.hpp"
#include "tools/sample/sample_game.hpp"

using namespace vantrel::shell;
using namespace vantrel::shell::testing;

namespace {

// Every texel its own colour, opaque.
QImage Texels(int width, int height) {
    // Format_RGB32 keeps every texel opaque, and the channel formulas make neighbours differ. For
    // example, (1, 0) gives (37, 0, 11) and (0, 1) gives (0, 53, 7). Because 37 and 256 share no
    // factor, red repeats only every 256 columns, so a shifted or smoothed lookup shows up as a
    // wrong colour.
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x * 11 + y * 7) % 256));
    return img;
}

// Three bands of columns (4 wide unless told): opaque, alpha 0, alpha 128;
// colour (200, 100, 50) everywhere.
QImage AlphaBands(int height, int band = 4) {
    // Non-premultiplied ARGB32 stores each given alpha next to the unchanged colour (200, 100,
    // 50). The width is three bands, so the default is 12 columns.
    QImage img(3 * band, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 3 * band; ++x) {
            // With band 4, x = 2 gives 255, x = 5 gives 0 and x = 9 gives 128.
            const int a = x < band ? 255 : x < 2 * band ? 0 : 128;
            img.setPixel(x, y, qRgba(200, 100, 50, a));
        }
    return img;
}

// Gives the checkerboard colour expected at a view position, not at a picture position. The tests
// compare it against screen pixels, which is how they prove the squares stay fixed to the screen.
QRgb Checker(int x, int y) {
    // With a square of 8, the point (9, 1) gives 1 and 0, which differ, so it is dark; (9, 9)
    // gives 1 and 1, so it is light.
    const int s = ContentView::checkerSquare();
    return ((x / s) % 2) != ((y / s) % 2) ? ContentView::checkerDark() : ContentView::checkerLight();
}

// Compares red, green and blue one by one and ignores alpha. The tolerance absorbs rounding from
// blending and smoothing.
bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

}  // namespace

// Each slot builds its own Editor, so window state never carries from one slot to the next; only
// QSettings is shared.
class ViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Remembered settings go to a throw-away test location.
        QStandardPaths::setTestModeEnabled(true);
        // The organisation and application names must be set before the first QSettings is built,
        // because a default-constructed QSettings takes its location from them.
        QCoreApplication::setOrganizationName(QStringLiteral("vantrel-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("test_shell_view"));
        // Clearing here means folders remembered by an earlier run cannot change what
        // rememberedFolderAndNameSurviveARestart sees on its first export.
        QSettings().clear();
    }
    void cleanupTestCase() { QSettings().clear(); }

    void defaultLookIsUnchangedPixels() {
        Editor ed;
        ContentView* view = ed.window->view();
        QCOMPARE(view->zoom(), 1.0);
        QVERIFY(!view->alphaShown());
        QCOMPARE(view->channel(), ContentView::Channel::Colour);
        // The zoom pane shows the zoom as a whole percentage after its label; it is checked again
        // after setZoom(4.0).
        QCOMPARE(ed.window->zoomPane()->text(), QStringLiteral("缩放：100%"));
        // A picture with alpha is shown with its alpha ignored.
        view->showPicture(AlphaBands(8));
        // The picture does carry alpha, yet the shown pixels ignore it. All 12 columns, including
        // the alpha-0 band, read the plain colour.
        QVERIFY(view->pictureHasAlpha());
        const QImage shown = ed.viewPixels();
        for (int x = 0; x < 12; ++x) QCOMPARE(shown.pixel(x, 3), qRgb(200, 100, 50));
        // An opaque picture: pixel for pixel.
        const QImage texels = Texels(40, 30);
        view->showPicture(texels);
        QVERIFY(!view->pictureHasAlpha());
        QVERIFY(SamePixels(ed.viewPixels(), texels));
    }

    void zoomByStepsKeysAndWheel() {
        Editor ed;
        ContentView* view = ed.window->view();
        const QImage texels = Texels(20, 10);
        view->showPicture(texels);

        // 400 %: every texel is a 4 x 4 block, edges sharp.
        view->setZoom(4.0);
        // The content size is the picture size times the zoom: 20 x 10 at 4x gives 80 x 40.
        QCOMPARE(view->contentSize(), QSize(80, 40));
        QCOMPARE(ed.window->zoomPane()->text(), QStringLiteral("缩放：400%"));
        const QImage shown = ed.viewPixels();
        // Each view pixel must equal texel (x / 4, y / 4), so enlarging uses nearest texels and no
        // smoothing. For example, view (7, 3) must show texel (1, 0).
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x)
                if (shown.pixel(x, y) != texels.pixel(x / 4, y / 4)) QFAIL(qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));

        // Ctrl+0 goes back to 100 %, Ctrl+plus / Ctrl+minus step.
        ed.window->view()->setFocus();
        // Keys go to the window, so the zoom shortcuts must act while the view holds focus.
        QTest::keyClick(ed.window.get(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(view->zoom(), 1.0);
        QTest::keyClick(ed.window.get(), Qt::Key_Plus, Qt::ControlModifier);
        // One step multiplies or divides by 1.5. Ctrl+plus takes 1.0 to 1.5; two Ctrl+minus then
        // give 1.0 and 0.667.
        QCOMPARE(view->zoom(), 1.5);
        QTest::keyClick(ed.window.get(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(ed.window.get(), Qt::Key_Minus, Qt::ControlModifier);
        // QCOMPARE on doubles compares fuzzily, so 1.0 / 1.5 matches 2.0 / 3.0 despite rounding.
        QCOMPARE(view->zoom(), 2.0 / 3.0);

        // Ctrl+wheel: one step a notch; a wheel without Ctrl does not zoom.
        view->setZoom(1.0);
        const QPointF at(5, 5);
        // An angle delta of 120 is one wheel notch in Qt's convention. The position is in viewport
        // coordinates.
        QWheelEvent up(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
        // The event goes straight to the viewport, which receives wheel events in a scroll area.
        QCoreApplication::sendEvent(view->viewport(), &up);
        QCOMPARE(view->zoom(), 1.5);
        QWheelEvent plain(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &plain);
        // Without Ctrl the notch leaves the zoom at 1.5.
        QCOMPARE(view->zoom(), 1.5);

        // The steps end at the smallest and largest zoom.
        view->setZoom(1000);
        QCOMPARE(view->zoom(), ContentView::maxZoom());
        view->zoomIn();
        QCOMPARE(view->zoom(), ContentView::maxZoom());
        view->setZoom(0);
        QCOMPARE(view->zoom(), ContentView::minZoom());
    }

    void zoomKeepsThePointUnderTheCursor() {
        Editor ed;
        ContentView* view = ed.window->view();
        view->showPicture(Texels(400, 300));
        view->setZoom(2.0);
        // At 2x the 400 x 300 picture is 800 x 600, so offsets 130 and 60 fit inside the scroll
        // ranges; the vertical value is re-read to be sure it was not clamped.
        view->horizontalScrollBar()->setValue(130);
        view->verticalScrollBar()->setValue(60);
        const QPointF anchor(70, 50);
        QCOMPARE(view->verticalScrollBar()->value(), 60);
        // The anchor's picture point before zooming: (70 + 130) / 2 = 100 and (50 + 60) / 2 = 55.
        const double px = (anchor.x() + 130) / 2.0;
        const double py = (anchor.y() + 60) / 2.0;
        // From 2x one step gives 3x. To keep texel (100, 55) under (70, 50), the offsets must
        // become 300 - 70 = 230 and 165 - 50 = 115. The scroll bars hold whole numbers, so half a
        // texel of error is allowed.
        view->zoomIn(anchor);  // 3x
        QCOMPARE(view->zoom(), 3.0);
        QVERIFY(std::abs((anchor.x() + view->horizontalScrollBar()->value()) / 3.0 - px) < 0.5);
        QVERIFY(std::abs((anchor.y() + view->verticalScrollBar()->value()) / 3.0 - py) < 0.5);
        // The pixel under the anchor still shows the same texel.
        const QImage shown = ed.viewPixels();
        QCOMPARE(shown.pixel(70, 50), Texels(400, 300).pixel(static_cast<int>(px), static_cast<int>(py)));
    }

    void fitToWindow() {
        Editor ed;
        ContentView* view = ed.window->view();
        // maximumViewportSize is the viewport size as if no scroll bars were shown, which is the
        // room a fitted picture may fill.
        const QSize room = view->maximumViewportSize();
        // Small: enlarged until one side fills the view, texels sharp.
        const QImage small = Texels(64, 32);
        view->showPicture(small);
        ed.window->viewAction(ViewCommand::FitToWindow)->trigger();
        QVERIFY(view->fitToWindow());
        // The zoom is the smaller of the two side ratios, capped at maxZoom. With room 800 x 600
        // this gives min(12.5, 18.75) = 12.5, so the width fills and the height does not.
        const double z = std::min({room.width() / 64.0, room.height() / 32.0, ContentView::maxZoom()});
        // Requiring z > 1 makes sure the small picture really is enlarged, so the sharp-texel
        // check below means something.
        QVERIFY(z > 1.0);
        QCOMPARE(view->zoom(), z);
        QVERIFY(view->contentSize().width() <= room.width() && view->contentSize().height() <= room.height());
        const QImage shown = ed.viewPixels();
        // Each texel is sampled at the centre of its block, because at a non-whole zoom the block
        // edges round either way. At z = 12.5, texel 3 is sampled at view pixel 43.
        for (int ty = 0; ty < 32; ++ty)
            for (int tx = 0; tx < 64; ++tx)
                QCOMPARE(shown.pixel(static_cast<int>((tx + 0.5) * z), static_cast<int>((ty + 0.5) * z)),
                         small.pixel(tx, ty));
        // Large: made smaller and smoothed; flat areas keep their colour.
        QImage large(3000, 2000, QImage::Format_RGB32);
        large.fill(qRgb(10, 200, 30));
        view->showPicture(large);
        QVERIFY(view->fitToWindow());
        QVERIFY(view->zoom() < 1.0);
        QVERIFY(view->contentSize().width() <= room.width() && view->contentSize().height() <= room.height());
        // The shrunk, smoothed copy is made while preparing is true. QTRY_VERIFY keeps processing
        // events until that copy is done.
        QTRY_VERIFY(!view->preparing());
        QVERIFY(Near(ed.viewPixels().pixel(20, 20), qRgb(10, 200, 30), 1));
        // A zoom step ends fitting.
        view->zoomIn();
        QVERIFY(!view->fitToWindow());
        QVERIFY(!ed.window->viewAction(ViewCommand::FitToWindow)->isChecked());
    }

    void alphaOverBackgrounds() {
        Editor ed;
        ContentView* view = ed.window->view();
        view->showPicture(AlphaBands(40));
        // ShowAlpha toggles; here it goes from off to on.
        ed.window->viewAction(ViewCommand::ShowAlpha)->trigger();
        QVERIFY(view->alphaShown());

        // Checkerboard only where alpha < 255, fixed to the screen.
        QImage shown = ed.viewPixels();
        for (int y = 0; y < 40; ++y) {
            // Columns 0-3 are opaque and keep the picture colour. Columns 4-7 have alpha 0 and
            // show exactly the checkerboard at their view coordinates.
            for (int x = 0; x < 4; ++x) QCOMPARE(shown.pixel(x, y), qRgb(200, 100, 50));
            for (int x = 4; x < 8; ++x) QCOMPARE(shown.pixel(x, y), Checker(x, y));
        }
        // Alpha 128 over the checkerboard: half of each.
        const QRgb half = shown.pixel(9, 1);
        QVERIFY(Near(half, qRgb((200 + qRed(Checker(9, 1))) / 2, (100 + qGreen(Checker(9, 1))) / 2,
                                (50 + qBlue(Checker(9, 1))) / 2), 2));

        // Zoomed and scrolled: the squares stay where they are on the screen
        // (columns 4-7 are transparent; at 32x they cover view x 128-255).
        view->setZoom(32.0, QPointF(0, 0));
        // 40 rows at 32x give 1280 view rows, so the vertical range must exceed 7. Scrolling 7
        // rows would move a checkerboard drawn on the picture, but a checkerboard fixed to the
        // screen stays where it was.
        QVERIFY(view->verticalScrollBar()->maximum() > 7);
        view->verticalScrollBar()->setValue(7);
        shown = ed.viewPixels();
        for (int y = 0; y < 30; ++y)
            for (int x = 128; x < 256; ++x)
                if (shown.pixel(x, y) != Checker(x, y)) QFAIL(qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
        // Zoom returns to 100% so that the view positions below are picture positions again.
        view->setZoom(1.0);

        // Black and white backgrounds.
        ed.window->viewAction(ViewCommand::BackgroundBlack)->trigger();
        shown = ed.viewPixels();
        QCOMPARE(shown.pixel(5, 5), qRgb(0, 0, 0));
        // Over black, alpha 128 halves each channel: (200, 100, 50) becomes about (100, 50, 25).
        // Column 5 has alpha 0 and shows pure black.
        QVERIFY(Near(shown.pixel(9, 5), qRgb(100, 50, 25), 2));
        ed.window->viewAction(ViewCommand::BackgroundWhite)->trigger();
        shown = ed.viewPixels();
        QCOMPARE(shown.pixel(5, 5), qRgb(255, 255, 255));
        // Over white, the alpha-0 column is white, while opaque column 1 keeps its colour.
        QCOMPARE(shown.pixel(1, 5), qRgb(200, 100, 50));

        // A picture without alpha gets no background.
        ed.window->viewAction(ViewCommand::BackgroundChecker)->trigger();
        const QImage texels = Texels(30, 20);
        view->showPicture(texels);
        QVERIFY(SamePixels(ed.viewPixels(), texels));

        // Switched off again: alpha ignored.
        view->showPicture(AlphaBands(8));
        // ShowAlpha was still on from the first trigger, so this trigger switches it off.
        ed.window->viewAction(ViewCommand::ShowAlpha)->trigger();
        QVERIFY(!view->alphaShown());
        shown = ed.viewPixels();
        for (int x = 0; x < 12; ++x) QCOMPARE(shown.pixel(x, 2), qRgb(200, 100, 50));
    }

    void largePicturesArePreparedOnAWorker() {
        Editor ed;
        ContentView* view = ed.window->view();
        // The threshold is lowered to 1000 pixels. The 120 x 100 picture below has 12,000 pixels,
        // so each redraw of it goes through the worker.
        view->setBackgroundPreparePixels(1000);
        // With band 40, columns 0-39 are opaque, 40-79 have alpha 0 and 80-119 have alpha 128, so
        // x = 45 lies in the transparent band.
        const QImage big = AlphaBands(100, 40);
        view->showPicture(big);
        // After each change to picture, alpha or channel, the test waits for the worker before
        // reading pixels.
        QTRY_VERIFY(!view->preparing());
        QImage shown = ed.viewPixels();
        QCOMPARE(shown.pixel(5, 5), qRgb(200, 100, 50));
        QCOMPARE(shown.pixel(45, 5), qRgb(200, 100, 50));  // alpha ignored
        ed.window->viewAction(ViewCommand::ShowAlpha)->trigger();
        QTRY_VERIFY(!view->preparing());
        QCOMPARE(ed.viewPixels().pixel(45, 5), Checker(45, 5));
        QCOMPARE(ed.viewPixels().pixel(5, 5), qRgb(200, 100, 50));
        ed.window->viewAction(ViewCommand::ChannelGreen)->trigger();
        QTRY_VERIFY(!view->preparing());
        // The green channel of (200, 100, 50) is shown as grey 100. The channel appears alone even
        // with alpha shown and the texel fully transparent.
        QCOMPARE(ed.viewPixels().pixel(45, 5), qRgb(100, 100, 100));
        ed.window->viewAction(ViewCommand::ChannelColour)->trigger();
        // Back to colour, and this trigger turns alpha off again.
        ed.window->viewAction(ViewCommand::ShowAlpha)->trigger();
        QTRY_VERIFY(!view->preparing());
        // Below 100 %: drawn from a halved copy, the alpha ignored again.
        view->setZoom(0.5);
        shown = ed.viewPixels();
        QCOMPARE(shown.pixel(3, 3), qRgb(200, 100, 50));
        QCOMPARE(shown.pixel(25, 3), qRgb(200, 100, 50));
    }

    void channelViews() {
        Editor ed;
        ContentView* view = ed.window->view();
        // Every pixel has a different value in each channel, so showing the wrong channel gives a
        // wrong grey.
        QImage img(4, 1, QImage::Format_ARGB32);
        img.setPixel(0, 0, qRgba(10, 20, 30, 40));
        img.setPixel(1, 0, qRgba(250, 0, 0, 255));
        img.setPixel(2, 0, qRgba(0, 250, 0, 0));
        img.setPixel(3, 0, qRgba(0, 0, 250, 128));
        view->showPicture(img);
        ed.window->viewAction(ViewCommand::ShowAlpha)->trigger();  // channels are shown alone even so
        struct Case {
            ViewCommand command;
            int values[4];
        };
        // Each row lists the grey expected per pixel for one channel. For example, red shows pixel
        // 0 as (10, 10, 10), and alpha shows pixel 2 as black even though its green is 250.
        const Case cases[] = {
            {ViewCommand::ChannelRed, {10, 250, 0, 0}},
            {ViewCommand::ChannelGreen, {20, 0, 250, 0}},
            {ViewCommand::ChannelBlue, {30, 0, 0, 250}},
            {ViewCommand::ChannelAlpha, {40, 255, 0, 128}},
        };
        for (const Case& c : cases) {
            ed.window->viewAction(c.command)->trigger();
            const QImage shown = ed.viewPixels();
            for (int x = 0; x < 4; ++x) {
                const int v = c.values[x];
                if (shown.pixel(x, 0) != qRgb(v, v, v))
                    QFAIL(qPrintable(QStringLiteral("channel %1 pixel %2").arg(static_cast<int>(c.command)).arg(x)));
            }
        }
        // The alpha channel of an opaque picture is white.
        view->showPicture(Texels(3, 3));
        QCOMPARE(ed.viewPixels().pixel(1, 1), qRgb(255, 255, 255));
        // Choosing Colour again gives the picture back pixel for pixel.
        ed.window->viewAction(ViewCommand::ChannelColour)->trigger();
        QVERIFY(SamePixels(ed.viewPixels(), Texels(3, 3)));
    }

    void filterOnAHundredThousandEntries() {
        Editor ed;
        // A package 0 of 100,000 extra entries beside the sample's own.
        vantrel::sample::SampleOptions options;
        // The extra entries are 16 bytes each and left uncompressed.
        options.extraEntries = 100000;
        options.extraEntrySize = 16;
        options.extraCompressed = false;
        const QString root = ed.scratchPath(QStringLiteral("big"));
        // The sample game is written to game/ and its tools to the fixture's tools folder, so
        // names from the tools' ini reach the tree.
        QVERIFY(vantrel::sample::WriteSampleGame(vantrel::sample::BuildSampleGame(options),
                                                 (root + QStringLiteral("/game")).toStdString(),
                                                 ed.toolsFolder().toStdString()));
        QVERIFY(ed.window->openPackage(root + QStringLiteral("/game/LINKDATA0.BIN")));
        CatalogModel* model = ed.window->model();
        const int all = model->shownEntryCount();
        // The unfiltered count is the 100,000 extra entries plus the sample's own entries.
        QVERIFY(all > 100000);
        // All entries are children of the single root item at row 0.
        const QModelIndex rootItem = model->index(0, 0);
        QStringList labels;
        // The unfiltered labels are gathered once. Cases marked -1 are then counted against them,
        // independently of the model's own filter code.
        for (int row = 0; row < all; ++row) labels.append(model->index(row, 0, rootItem).data().toString());

        struct Case {
            QString text;
            int expected;  // -1: counted from the labels
        };
        const Case cases[] = {
            {QStringLiteral("9999"), -1},         // by number
            {QStringLiteral("主角"), 1},          // by name from vantrel.ini
            {QStringLiteral("图包"), -1},         // by kind
            {QStringLiteral("图包 标题"), 1},     // every word must match
            {QStringLiteral("no such entry"), 0},
        };
        for (const Case& c : cases) {
            model->setFilter(c.text);
            int expected = c.expected;
            // Every -1 case is a single word, so counting labels that contain the whole text is
            // the same as the every-word rule. Requiring more than zero keeps a case from passing
            // with nothing to check.
            if (expected < 0) {
                expected = 0;
                for (const QString& label : labels) expected += label.contains(c.text) ? 1 : 0;
                QVERIFY(expected > 0);
            }
            QCOMPARE(model->shownEntryCount(), expected);
            const QModelIndex r = model->index(0, 0);
            // Every shown row must contain each space-separated word and must stay a child of the
            // root item.
            for (int row = 0; row < model->rowCount(r); ++row) {
                const QModelIndex item = model->index(row, 0, r);
                for (const QString& word : c.text.split(QLatin1Char(' ')))
                    QVERIFY(item.data().toString().contains(word));
                QCOMPARE(model->parent(item), r);
            }
        }

        // The box applies its text after a pause; selection and sub-items work in the result.
        model->setFilter(QString());
        QCOMPARE(model->shownEntryCount(), all);
        // Entry 1, sub-item 2 is selected before filtering, to see whether the current item
        // survives the filter.
        QVERIFY(ed.select(1, 2));
        // insert() types into the box, but the filter is applied only after a pause. The count
        // just after still covers every entry.
        ed.window->filterBox()->insert(QStringLiteral("图包"));  // as typed
        QCOMPARE(model->shownEntryCount(), all);  // not yet
        // QTRY_COMPARE processes events until the delayed text reaches the model.
        QTRY_COMPARE(model->filter(), QStringLiteral("图包"));
        QVERIFY(model->shownEntryCount() < 10);
        QCOMPARE(ed.window->tree()->currentIndex(), model->indexOf(1, 2));  // the loaded picture stays current
        // In the filtered tree, the compressed pack still has its sub-items, each parented to it,
        // and one of them can be selected.
        const QModelIndex pack = model->indexOf(vantrel::sample::entry0::kPackCompressed, 0);
        QVERIFY(pack.isValid());
        QVERIFY(model->rowCount(pack) > 0);
        QCOMPARE(model->parent(model->index(0, 0, pack)), pack);
        QVERIFY(ed.select(vantrel::sample::entry0::kPackCompressed, 1));
        QCOMPARE(ed.session->currentEntry(), vantrel::sample::entry0::kPackCompressed);

        // Cleared: every entry again.
        ed.window->filterBox()->clear();
        // applyFilter applies the emptied box at once, without waiting for the pause.
        ed.window->applyFilter();
        QCOMPARE(model->rowCount(model->index(0, 0)), all);
        // The last row matches the last unfiltered label, so clearing the filter restores the
        // full, unreordered list.
        QCOMPARE(model->index(all - 1, 0, model->index(0, 0)).data().toString(), labels.back());

        // Opening a package starts unfiltered, the box emptied.
        ed.window->filterBox()->setText(QStringLiteral("主角"));
        ed.window->applyFilter();
        QCOMPARE(model->shownEntryCount(), 1);
        // Reopening a package empties both the box and the model's filter, even though the filter
        // had hidden all but one entry.
        QVERIFY(ed.window->openPackage(root + QStringLiteral("/game/LINKDATA0.BIN")));
        QCOMPARE(ed.window->filterBox()->text(), QString());
        QCOMPARE(model->filter(), QString());
        QCOMPARE(model->shownEntryCount(), all);
    }

    void goToEntry() {
        Editor ed;
        QVERIFY(ed.open());
        // The queued text answers the next prompt. Ctrl+G must ask exactly once, then select entry
        // 3 and make its item current in the tree.
        ed.prompts.texts = {QStringLiteral("3")};
        QTest::keyClick(ed.window.get(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(ed.prompts.textTitles.size(), 1);
        QCOMPARE(ed.session->currentEntry(), 3u);
        QCOMPARE(ed.window->tree()->currentIndex(), ed.window->model()->indexOf(3, 0));

        // Hidden by the filter: the filter is cleared.
        ed.window->filterBox()->setText(QStringLiteral("主角"));
        ed.window->applyFilter();
        // Entry 7 is hidden by the one-entry filter, so going to it clears the box first and then
        // selects it.
        QVERIFY(ed.window->goToEntry(7));
        QCOMPARE(ed.window->filterBox()->text(), QString());
        QCOMPARE(ed.session->currentEntry(), 7u);

        // An entry without an item, a number out of range, no number: a message, nothing selected.
        for (const QString& answer : {QStringLiteral("6"), QStringLiteral("99999"), QStringLiteral("abc")}) {
            ed.prompts.messages.clear();
            ed.prompts.texts = {answer};
            ed.window->viewAction(ViewCommand::GoToEntry)->trigger();
            QCOMPARE(ed.prompts.messages.size(), 1);
            QVERIFY(ed.prompts.messages.front().contains(answer));
            QCOMPARE(ed.session->currentEntry(), 7u);
        }
        // Cancelled: nothing.
        ed.prompts.messages.clear();
        // No answer is queued this time, so the prompt counts as cancelled and no message appears.
        ed.window->viewAction(ViewCommand::GoToEntry)->trigger();
        QVERIFY(ed.prompts.messages.isEmpty());
    }

    void rememberedFolderAndNameSurviveARestart() {
        MainWindow::Options options = Editor::TestOptions();
        // Remembering dialogs is off in the default test options and is turned on only here.
        options.rememberDialogs = true;
        Editor ed(options);
        QVERIFY(ed.open());
        QVERIFY(ed.select(1, 2));
        // The first export suggests the batch export's name, as BMP.
        ed.prompts.saves = {ChosenFile{ed.scratchPath(QStringLiteral("chosen.png")), 3}};
        ed.window->action(Command::ExportPicture)->trigger();
        // The first time there is no remembered folder, so the dialog starts from the bare batch
        // export name with filter 0.
        QCOMPARE(ed.prompts.lastStart.path, QStringLiteral("00001_00002.bmp"));
        QCOMPARE(ed.prompts.lastStart.filterIndex, 0);
        QVERIFY(QFile::exists(ed.scratchPath(QStringLiteral("chosen.png"))));

        // restart() builds a new window, which must get the folder and filter back from QSettings.
        ed.restart();
        QVERIFY(ed.open());
        QVERIFY(ed.select(1, 3));
        // The folder and format of last time, the name of this picture.
        ed.window->action(Command::ExportPicture)->trigger();
        // The remembered folder and filter index 3 are combined with this picture's own name and
        // .png extension.
        QCOMPARE(ed.prompts.lastStart.path, ed.scratchPath(QStringLiteral("00001_00003.png")));
        QCOMPARE(ed.prompts.lastStart.filterIndex, 3);
        // Each kind of dialog keeps its own folder: the data dialog has none yet.
        ed.window->action(Command::ExportData)->trigger();
        // The data dialog has no folder yet, because only the picture dialog was used; it starts
        // from a bare name made from the entry number.
        QCOMPARE(ed.prompts.lastStart.path, QStringLiteral("00001.data"));
        // The package dialog starts where the last package was.
        ed.prompts.opens = {ChosenFile{ed.gamePath(QStringLiteral("LINKDATA1.BIN")), 0}};
        ed.window->action(Command::Open)->trigger();
        ed.restart();
        ed.window->action(Command::Open)->trigger();
        // Opening LINKDATA1.BIN through the dialog stores its folder. After another restart, the
        // open dialog starts there rather than at a file name.
        QCOMPARE(ed.prompts.lastStart.path, QFileInfo(ed.gamePath(QStringLiteral("LINKDATA1.BIN"))).absolutePath());
    }

    void dragOutExportsAFile() {
        Editor ed;
        QVERIFY(ed.open());
        CatalogModel* model = ed.window->model();
        // A picture sub-item can be dragged, but the root item cannot.
        QVERIFY(model->flags(model->indexOf(1, 2)).testFlag(Qt::ItemIsDragEnabled));
        QVERIFY(!model->flags(model->index(0, 0)).testFlag(Qt::ItemIsDragEnabled));

        // A picture: BMP under the batch export's name; the item is selected first.
        std::unique_ptr<QMimeData> picture(ed.window->dragDataFor(model->indexOf(1, 2)));
        QVERIFY(picture != nullptr);
        QCOMPARE(ed.session->currentSubItem(), 2u);
        QCOMPARE(picture->urls().size(), 1);
        const QString bmp = picture->urls().front().toLocalFile();
        QCOMPARE(QFileInfo(bmp).fileName(), QStringLiteral("00001_00002.bmp"));
        QFile bmpFile(bmp);
        QVERIFY(bmpFile.open(QIODevice::ReadOnly));
        QCOMPARE(bmpFile.read(2), QByteArray("BM"));

        // Another entry: its data block, the same bytes as Export data writes.
        std::unique_ptr<QMimeData> data(ed.window->dragDataFor(model->indexOf(3, 0)));
        QVERIFY(data != nullptr);
        const QString dragged = data->urls().front().toLocalFile();
        QCOMPARE(QFileInfo(dragged).fileName(), QStringLiteral("00003.data"));
        QVERIFY(ed.session->exportData(ed.scratchPath(QStringLiteral("ref.data"))).ok);
        QFile a(dragged);
        QFile b(ed.scratchPath(QStringLiteral("ref.data")));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());

        // The root item carries nothing.
        QVERIFY(ed.window->dragDataFor(model->index(0, 0)) == nullptr);
    }
};

// QTEST_MAIN supplies main, which runs each private slot in declaration order between initTestCase
// and cleanupTestCase.
QTEST_MAIN(ViewTest)
#include "test_shell_view.moc"

/*
 * Implements the picture pane. The show functions set what is shown, then call prepare, which
 * builds a Prepared (the picture's look followed by its halved copies) either at once or on a
 * QtConcurrent worker. The watcher's finished handler keeps the worker's result only while its
 * generation matches prepareGeneration_. Zoom, the device pixel ratio and the scroll bars together
 * give the content size, which is in view units: picture pixels times zoom, divided by the ratio.
 * applyZoom keeps the anchor point still, and paintEvent draws only the exposed part, from the
 * halved copy that suits the zoom.
 */
#include "shell/ContentView.hpp"

#include <QContextMenuEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

#include "shell/ShellTexts.hpp"
#include "shell/UiText.hpp"

namespace vantrel::shell {

namespace {

// The zoom steps of Ctrl+plus, Ctrl+minus and the wheel.
constexpr double kZoomSteps[] = {1.0 / 32, 1.0 / 16, 1.0 / 8,  1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2,
                                 2.0 / 3,  1.0,      1.5,      2.0,     3.0,     4.0,     6.0,
                                 8.0,      12.0,     16.0,     24.0,    32.0};

// Halved copies stop at this side (the smallest zoom of a 4096-pixel picture
// shows it at 128 pixels).
constexpr int kSmallestLevelSide = 32;

struct PreparedResult {
    std::shared_ptr<const ContentView::Prepared> prepared;
    quint64 generation = 0;
};

// The picture as drawn for one look: opaque, with its alpha (premultiplied,
// ready to blend), or one channel in grey.
QImage LookOf(const QImage& picture, bool blend, ContentView::Channel channel) {
    // A colour picture that is already opaque (RGB32) is returned as it is, and with blending it
    // is premultiplied. Without blending, an ARGB colour picture falls through to the loop with
    // shift -1, which forces its alpha to 255.
    if (channel == ContentView::Channel::Colour) {
        if (picture.format() == QImage::Format_RGB32) return picture;
        if (blend) return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    int shift = 24;
    switch (channel) {
        case ContentView::Channel::Red: shift = 16; break;
        case ContentView::Channel::Green: shift = 8; break;
        case ContentView::Channel::Blue: shift = 0; break;
        case ContentView::Channel::Alpha: shift = 24; break;
        case ContentView::Channel::Colour: shift = -1; break;
    }
    // Converting to non-premultiplied ARGB32 keeps each channel's stored value, unscaled by alpha.
    // For Green (shift 8), the pixel 0x80FF4020 gives 0x40 and becomes the grey 0xFF404040.
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(source.size(), QImage::Format_RGB32);
    // If the image cannot be allocated it is null, and it is returned as it is.
    if (out.isNull()) return out;
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (shift < 0) {
            // The colours alone, the alpha ignored.
            for (int x = 0; x < source.width(); ++x) row[x] = in[x] | 0xFF000000u;
        } else {
            for (int x = 0; x < source.width(); ++x) {
                const QRgb v = (in[x] >> shift) & 0xFFu;
                row[x] = 0xFF000000u | (v << 16) | (v << 8) | v;
            }
        }
    }
    return out;
}

// levels must already hold the full-size look. The loop halves until both sides are at most 32, so
// a 4096×1024 picture gets 2048×512, and so on, down to 128×32, 64×16 and finally 32×8. The max(1,
// …) keeps a side of 1 from becoming 0, so 100×1 halves to 50×1.
void AddLevels(ContentView::Prepared& p) {
    while (true) {
        const QImage& last = p.levels.back();
        if (last.width() <= kSmallestLevelSide && last.height() <= kSmallestLevelSide) break;
        QImage half = last.scaled(std::max(1, last.width() / 2), std::max(1, last.height() / 2), Qt::IgnoreAspectRatio,
                                  Qt::SmoothTransformation);
        if (half.isNull()) break;
        p.levels.push_back(std::move(half));
    }
}

// A format without an alpha channel counts as opaque without a scan; otherwise the scan stops at
// the first pixel below 255.
bool HasAlpha(const QImage& image) {
    if (!image.hasAlphaChannel()) return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) != 255) return true;
    }
    return false;
}

// The tile is built once and kept. It is 2s by 2s, with the top-right and bottom-left squares
// dark, because (x < s) differs from (y < s) there.
const QPixmap& CheckerTile() {
    static const QPixmap tile = [] {
        const int s = ContentView::checkerSquare();
        QImage img(2 * s, 2 * s, QImage::Format_RGB32);
        img.fill(ContentView::checkerLight());
        for (int y = 0; y < 2 * s; ++y)
            for (int x = 0; x < 2 * s; ++x)
                if ((x < s) != (y < s)) img.setPixel(x, y, ContentView::checkerDark());
        return QPixmap::fromImage(img);
    }();
    return tile;
}

}  // namespace

// The viewport is white, and the scroll range first covers the welcome picture, or 600×450 without
// one. The finished handler ignores a cancelled future, one without a result, and one whose
// generation no longer matches, so a late result for an earlier picture or look never replaces the
// current one.
ContentView::ContentView(QWidget* parent) : QAbstractScrollArea(parent), welcome_(Tr(text::kWelcomePicture)) {
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
    setContentSize(welcome_.isNull() ? QSize(600, 450) : welcome_.size());
    prepareWatcher_ = new QFutureWatcher<std::shared_ptr<const Prepared>>(this);
    connect(prepareWatcher_, &QFutureWatcher<std::shared_ptr<const Prepared>>::finished, this, [this] {
        if (prepareWatcher_->isCanceled() || prepareWatcher_->future().resultCount() == 0) return;
        std::shared_ptr<const Prepared> ready = prepareWatcher_->result();
        if (ready == nullptr || prepareWatcher_->property("generation").toULongLong() != prepareGeneration_) return;
        prepared_ = std::move(ready);
        preparing_ = false;
        viewport()->update();
        emit prepared();
    });
}

// Blocks until any running preparation ends before the view and its watcher are destroyed.
ContentView::~ContentView() { prepareWatcher_->waitForFinished(); }

double ContentView::minZoom() { return kZoomSteps[0]; }
double ContentView::maxZoom() { return kZoomSteps[std::size(kZoomSteps) - 1]; }



void ContentView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The welcome picture has words: the one of the chosen language.
        welcome_ = QImage(Tr(text::kWelcomePicture));
        if (shows_ == Shows::Welcome) showWelcome();
    }
    QAbstractScrollArea::changeEvent(event);
}

// With the picture null, prepare only bumps the generation and drops prepared_, so the result of
// any worker still running is discarded.
void ContentView::showWelcome() {
    shows_ = Shows::Welcome;
    picture_ = QImage();
    hasAlpha_ = false;
    prepare(false);
    setContentSize(welcome_.isNull() ? QSize(600, 450) : welcome_.size());
    viewport()->update();
}

// The fitted zoom is set before setContentSize, so the scroll range is worked out with the new
// zoom; zoomChanged is only sent when the zoom moves.
void ContentView::showPicture(QImage image) {
    shows_ = Shows::Picture;
    picture_ = std::move(image);
    hasAlpha_ = HasAlpha(picture_);
    prepare(false);
    if (fit_) {
        const double z = fitZoom();
        if (z != zoom_) {
            zoom_ = z;
            emit zoomChanged(zoom_);
        }
    }
    setContentSize(picture_.size());
    viewport()->update();
}

void ContentView::showNothing() {
    shows_ = Shows::Nothing;
    picture_ = QImage();
    hasAlpha_ = false;
    prepare(false);
    setContentSize(QSize(0, 0));
    viewport()->update();
}

// The generation is bumped before anything else, so a result already on its way fails the
// handler's check. With the default threshold of 1024×1024 = 1,048,576 pixels, a 1000×1000 picture
// is prepared at once and a 1024×1024 one goes to a worker.
void ContentView::prepare(bool samePicture) {
    ++prepareGeneration_;
    preparing_ = false;
    if (picture_.isNull()) {
        prepared_.reset();
        return;
    }
    const bool blend = alphaShown_ && hasAlpha_;
    const qint64 pixels = static_cast<qint64>(picture_.width()) * picture_.height();
    if (pixels < backgroundPreparePixels_) {
        auto p = std::make_shared<Prepared>();
        p->levels.push_back(LookOf(picture_, blend, channel_));
        AddLevels(*p);
        prepared_ = std::move(p);
        return;
    }
    // A large picture: its look and halved copies are made on a worker.
    // Meanwhile an opaque picture is drawn from its full size (unsmoothed),
    // a new look of the same picture keeps the old one, and a new picture
    // with another look waits.
    if (channel_ == Channel::Colour && picture_.format() == QImage::Format_RGB32) {
        auto p = std::make_shared<Prepared>();
        p->levels.push_back(picture_);
        prepared_ = std::move(p);
    } else if (!samePicture) {
        prepared_.reset();
    }
    preparing_ = true;
    prepareWatcher_->setProperty("generation", QVariant::fromValue<qulonglong>(prepareGeneration_));
    // The worker gets a copy of the picture and of the look settings, so later changes to the view
    // leave it untouched; setFuture moves the watcher to the new future.
    prepareWatcher_->setFuture(
        QtConcurrent::run([picture = picture_, blend, channel = channel_]() -> std::shared_ptr<const Prepared> {
            auto made = std::make_shared<Prepared>();
            made->levels.push_back(LookOf(picture, blend, channel));
            AddLevels(*made);
            return made;
        }));
}

// Subtracting 1e-9 before ceil keeps float noise from adding a pixel, so a product of
// 200.00000000000003 gives 200, not 201. A 1200×900 welcome picture on a screen of ratio 2 covers
// 600×450.
void ContentView::setContentSize(QSize size, bool keepScroll) {
    // Scroll range in the view's own units: picture pixels are device pixels,
    // times the zoom.
    const double scale = (shows_ == Shows::Picture ? zoom_ : 1.0) / viewport()->devicePixelRatioF();
    contentSize_ = QSize(static_cast<int>(std::ceil(size.width() * scale - 1e-9)),
                         static_cast<int>(std::ceil(size.height() * scale - 1e-9)));
    if (!keepScroll) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
    updateScrollBars();
}

// The range is the content size minus the viewport, and 0 when the content fits: content 2000 wide
// in an 800-wide viewport scrolls from 0 to 1200.
void ContentView::updateScrollBars() {
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, contentSize_.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setRange(0, std::max(0, contentSize_.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(16);
}

// While fitting, a new size can change the zoom; setContentSize then sets the range and returns
// the scroll to the top-left.
void ContentView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (fit_ && shows_ == Shows::Picture) {
        const double z = fitZoom();
        if (z != zoom_) {
            zoom_ = z;
            setContentSize(picture_.size());
            emit zoomChanged(zoom_);
            return;
        }
    }
    updateScrollBars();
}

// Example: room 800×600, ratio 1 and a picture of 1600×600 give min(0.5, 1) = 0.5; the result is
// kept between 1/32 and 32.
double ContentView::fitZoom() const {
    if (picture_.isNull()) return 1.0;
    // The whole viewport, without scroll bars: a fitted picture needs none.
    const QSize room = maximumViewportSize();
    const double ratio = viewport()->devicePixelRatioF();
    const double z = std::min(room.width() * ratio / picture_.width(), room.height() * ratio / picture_.height());
    return std::clamp(z, minZoom(), maxZoom());
}

// The anchor is first turned into picture pixels as (anchor + scroll) / oldScale, and the scroll
// then becomes point × newScale − anchor. With ratio 1, going from zoom 1 to 2 at anchor x 100 and
// scroll 0 gives point 100 and a new scroll of 100. The range grows before the values are set,
// since a scroll bar clamps to its current range.
bool ContentView::applyZoom(double zoom, QPointF anchor) {
    zoom = std::clamp(zoom, minZoom(), maxZoom());
    if (zoom == zoom_) return false;
    if (anchor.x() < 0 || anchor.y() < 0) anchor = QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0);
    const double ratio = viewport()->devicePixelRatioF();
    const double oldScale = zoom_ / ratio;
    const QPointF point((anchor.x() + horizontalScrollBar()->value()) / oldScale,
                        (anchor.y() + verticalScrollBar()->value()) / oldScale);
    zoom_ = zoom;
    if (shows_ == Shows::Picture) {
        setContentSize(picture_.size(), true);
        const double scale = zoom_ / ratio;
        horizontalScrollBar()->setValue(static_cast<int>(std::lround(point.x() * scale - anchor.x())));
        verticalScrollBar()->setValue(static_cast<int>(std::lround(point.y() * scale - anchor.y())));
    }
    viewport()->update();
    emit zoomChanged(zoom_);
    return true;
}

void ContentView::setZoom(double zoom, QPointF anchor) {
    const bool wasFitting = fit_;
    fit_ = false;
    // Leaving the fitting is news even when the zoom stays.
    if (!applyZoom(zoom, anchor) && wasFitting) emit zoomChanged(zoom_);
}

// The relative 1e-6 keeps a zoom that sits just below a step from landing on that same step. A
// fitted 0.7 goes to 1.0, and at 32 the zoom stays where it is, but fitting still ends.
void ContentView::zoomIn(QPointF anchor) {
    for (double step : kZoomSteps)
        if (step > zoom_ * (1 + 1e-6)) {
            setZoom(step, anchor);
            return;
        }
    setZoom(zoom_, anchor);
}

void ContentView::zoomOut(QPointF anchor) {
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < zoom_ * (1 - 1e-6)) {
            setZoom(*it, anchor);
            return;
        }
    setZoom(zoom_, anchor);
}

// Turning fitting off keeps the zoom as it is. Turning it on while no picture is shown only sets
// the flag, and showPicture applies it later.
void ContentView::setFitToWindow(bool on) {
    fit_ = on;
    if (on && shows_ == Shows::Picture) {
        applyZoom(fitZoom(), QPointF(0, 0));
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
}

// prepare(true) says the picture is the same, so a large picture keeps its old look on the screen
// until the worker's look is ready.
void ContentView::setAlphaShown(bool on) {
    if (alphaShown_ == on) return;
    alphaShown_ = on;
    prepare(true);
    viewport()->update();
}

void ContentView::setChannel(Channel channel) {
    if (channel_ == channel) return;
    channel_ = channel;
    prepare(true);
    viewport()->update();
}

void ContentView::setBackground(Background background) {
    background_ = background;
    viewport()->update();
}

// A notch is 120 units of angleDelta: three events of 40 from a fine wheel zoom in one step, on
// the third event.
void ContentView::wheelEvent(QWheelEvent* event) {
    if ((event->modifiers() & Qt::ControlModifier) == 0 || shows_ != Shows::Picture) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // One step a notch; fine-grained wheels add up to notches.
    wheelPending_ += event->angleDelta().y();
    while (wheelPending_ >= 120) {
        zoomIn(event->position());
        wheelPending_ -= 120;
    }
    while (wheelPending_ <= -120) {
        zoomOut(event->position());
        wheelPending_ += 120;
    }
    event->accept();
}

// A picture is drawn only once prepared_ exists: a large new picture that is not opaque colour
// leaves the pane blank until the worker is done.
void ContentView::paintEvent(QPaintEvent* event) {
    if (shows_ == Shows::Picture) {
        if (picture_.isNull() || prepared_ == nullptr || prepared_->levels.empty()) return;
        QPainter painter(viewport());
        paintPicture(painter, event->rect());
        return;
    }
    if (shows_ != Shows::Welcome || welcome_.isNull()) return;
    QPainter painter(viewport());
    // Source composition copies the welcome pixels over whatever the viewport held.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QPoint origin(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    // One picture pixel per device pixel, also on a high-density screen.
    const qreal ratio = viewport()->devicePixelRatioF();
    const QSize logical = (QSizeF(welcome_.size()) / ratio).toSize();
    // Only the exposed part is copied.
    const QRect exposed = event->rect() & QRect(origin, logical);
    if (exposed.isEmpty()) return;
    // The source is the exposed rectangle in welcome pixels; at ratio 2, a view rectangle 10 wide
    // takes 20 pixels of the picture.
    const QRectF source(QPointF(exposed.topLeft() - origin) * ratio, QSizeF(exposed.size()) * ratio);
    painter.drawImage(QRectF(exposed), welcome_, source);
}

// Only whole picture pixels covering the exposed area are drawn. At scale 2 with the scroll at 10,
// an area from 0 to 100 gives pixels 5 to 55.
void ContentView::paintPicture(QPainter& painter, const QRect& exposed) {
    const double ratio = viewport()->devicePixelRatioF();
    const double scale = zoom_ / ratio;  // view units per picture pixel
    const QPointF origin(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const int width = picture_.width();
    const int height = picture_.height();
    const QRectF pictureRect(origin, QSizeF(width * scale, height * scale));
    const QRectF area = QRectF(exposed) & pictureRect;
    if (area.isEmpty()) return;

    // The picture pixels that cover the exposed area, whole.
    const int x0 = std::clamp(static_cast<int>(std::floor((area.left() - origin.x()) / scale)), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::floor((area.top() - origin.y()) / scale)), 0, height);
    const int x1 = std::clamp(static_cast<int>(std::ceil((area.right() - origin.x()) / scale)), x0, width);
    const int y1 = std::clamp(static_cast<int>(std::ceil((area.bottom() - origin.y()) / scale)), y0, height);
    if (x1 <= x0 || y1 <= y0) return;

    // Only the colour look carries alpha: the grey channels and the opaque copy come from LookOf
    // as RGB32.
    const bool blend = alphaShown_ && hasAlpha_ && channel_ == Channel::Colour;
    painter.setClipRect(area);
    if (blend) {
        // The background stays put on the screen: its brush origin is the viewport's.
        switch (background_) {
            case Background::Checkerboard: painter.fillRect(area, QBrush(CheckerTile())); break;
            case Background::Black: painter.fillRect(area, Qt::black); break;
            case Background::White: painter.fillRect(area, Qt::white); break;
        }
    }
    // Source composition lets an opaque look replace what lies under it, with no blending.
    painter.setCompositionMode(blend ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);

    // Below 100 %: the smallest halved copy still at least as large as shown.
    const std::vector<QImage>& levels = prepared_->levels;
    std::size_t level = 0;
    // Level i is 1/2^i of the full size, and the deepest one still at least the zoom is taken: at
    // zoom 0.3, level 1 (0.5) is drawn at 0.6 of its size. When prepared_ holds only the full
    // size, the level stays 0.
    if (zoom_ < 1.0)
        while (level + 1 < levels.size() && std::ldexp(1.0, -static_cast<int>(level + 1)) >= zoom_ - 1e-9) ++level;
    const QImage& image = levels[level];
    // Halved copies round down, so fx and fy are the copy's real ratio: for a picture 101 wide,
    // level 1 is 50 wide and fx is about 0.495.
    const double fx = static_cast<double>(image.width()) / width;
    const double fy = static_cast<double>(image.height()) / height;
    const QRectF source(x0 * fx, y0 * fy, (x1 - x0) * fx, (y1 - y0) * fy);
    const QRectF target(origin.x() + x0 * scale, origin.y() + y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale);
    // Texels stay sharp when enlarged; a smaller picture is smoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 1.0);
    painter.drawImage(target, image, source);
}

// The menu request is sent on as a signal, with the position on the screen.
void ContentView::contextMenuEvent(QContextMenuEvent* event) { emit contextMenuWanted(event->globalPos()); }

}  // namespace vantrel::shell

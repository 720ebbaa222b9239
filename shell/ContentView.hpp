#pragma once
// The right pane: draws the shown picture at the top-left, by default
// unchanged and pixel for pixel (100 %, alpha ignored), with scroll bars for
// its size; the welcome picture at start and after a reset; nothing otherwise.
//
// A picture can also be zoomed (nearest neighbour above 100 %, smooth below,
// from halved copies made on a worker), shown with its alpha over a
// background (a checkerboard fixed to the screen, black or white), or one
// channel at a time in grey. Only the visible part is drawn.
#include <QAbstractScrollArea>
#include <QFutureWatcher>
#include <QImage>

#include <memory>
#include <vector>

namespace vantrel::shell {

class ContentView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Shows { Welcome, Picture, Nothing };
    enum class Channel { Colour, Red, Green, Blue, Alpha };
    enum class Background { Checkerboard, Black, White };

    explicit ContentView(QWidget* parent = nullptr);
    ~ContentView() override;

    void showWelcome();
    // The picture as decoded: 32-bit, its alpha kept (ARGB32) or opaque (RGB32).
    void showPicture(QImage image);
    void showNothing();

    Shows shows() const { return shows_; }
    // The size the scroll range covers, in the view's units: the picture's
    // (times the zoom) or the welcome picture's size (divided by the screen's
    // pixel density).
    QSize contentSize() const { return contentSize_; }
    const QImage& picture() const { return picture_; }
    // Whether the shown picture has any pixel with alpha below 255.
    bool pictureHasAlpha() const { return hasAlpha_; }

    // --- zoom: picture pixels per screen pixel ---
    double zoom() const { return zoom_; }
    bool fitToWindow() const { return fit_; }
    // Sets the zoom (clamped to the steps' range), keeping the picture point
    // under `anchor` (viewport coordinates) in place; the viewport's centre
    // without one. Ends fitting to the window.
    void setZoom(double zoom, QPointF anchor = QPointF(-1, -1));
    void zoomIn(QPointF anchor = QPointF(-1, -1));
    void zoomOut(QPointF anchor = QPointF(-1, -1));
    void setFitToWindow(bool on);
    static double minZoom();
    static double maxZoom();

    // --- how the picture is drawn ---
    bool alphaShown() const { return alphaShown_; }
    Channel channel() const { return channel_; }
    Background background() const { return background_; }
    void setAlphaShown(bool on);
    void setChannel(Channel channel);
    void setBackground(Background background);

    // Pictures of at least this many pixels get their look (opaque copy,
    // premultiplied alpha, channel) and halved copies made on a worker;
    // smaller ones at once.
    void setBackgroundPreparePixels(qint64 pixels) { backgroundPreparePixels_ = pixels; }
    // True while the look or the halved copies of the shown picture are being made.
    bool preparing() const { return preparing_; }
    // The checkerboard's two greys and its square size (screen pixels).
    static QRgb checkerLight() { return qRgb(255, 255, 255); }
    static QRgb checkerDark() { return qRgb(204, 204, 204); }
    static int checkerSquare() { return 8; }

signals:
    void contextMenuWanted(const QPoint& globalPos);
    void zoomChanged(double zoom);
    // The look and halved copies of the shown picture are ready.
    void prepared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

public:
    // The picture as drawn for a look, with copies halved again and again
    // (levels[0] is the full size).
    struct Prepared {
        std::vector<QImage> levels;
    };
    void changeEvent(QEvent* event) override;

private:
    void setContentSize(QSize size, bool keepScroll = false);
    void updateScrollBars();
    // False when the zoom stays as it was.
    bool applyZoom(double zoom, QPointF anchor);
    double fitZoom() const;
    // Makes the picture for the current look and its halved copies, at once
    // or (large pictures) on a worker; `samePicture`: only the look changed.
    void prepare(bool samePicture);
    void paintPicture(QPainter& painter, const QRect& exposed);

    Shows shows_ = Shows::Welcome;
    QImage welcome_;
    QImage picture_;
    bool hasAlpha_ = false;
    QSize contentSize_{600, 450};

    double zoom_ = 1.0;
    bool fit_ = false;
    int wheelPending_ = 0;
    bool alphaShown_ = false;
    Channel channel_ = Channel::Colour;
    Background background_ = Background::Checkerboard;
    qint64 backgroundPreparePixels_ = 1024 * 1024;

    std::shared_ptr<const Prepared> prepared_;
    quint64 prepareGeneration_ = 0;
    bool preparing_ = false;
    QFutureWatcher<std::shared_ptr<const Prepared>>* prepareWatcher_ = nullptr;
};

}  // namespace vantrel::shell

// Draws the editor's own pictures (toolbar buttons, icon, welcome and About
// pictures) into a folder. Run once by hand when a picture changes; the
// results are kept in shell/resources/.
//   vantrel-draw-pictures OUTPUT_DIR
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

// Premultiplied ARGB filled with transparency, so unpainted pixels stay see-through in the saved
// PNG.
QImage Canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Draws the shaft, then a filled triangle with its tip at `to`. u is the unit direction and n its
// perpendicular. The base corners sit 3.5 px back and 2.8 px to each side. For (1.5,1.5) to
// (8.5,8.5): u is about (0.707,0.707), and the corners are about (4.05,8.01) and (8.01,4.05).
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    QPolygonF head;
    head << to << to - u * 3.5 + n * 2.8 << to - u * 3.5 - n * 2.8;
    p.setBrush(colour);
    p.drawPolygon(head);
}

QImage Folder() {
    QImage img = Canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(150, 100, 20));
    p.setBrush(QColor(240, 196, 80));
    // Half-pixel coordinates put the 1 px outlines on pixel centres, so antialiased edges stay
    // crisp.
    p.drawRoundedRect(QRectF(1.5, 3.5, 13, 10), 1.5, 1.5);
    p.setBrush(QColor(252, 222, 120));
    // The lighter front flap, a slanted quadrilateral drawn over the lower half of the body.
    QPainterPath lid;
    lid.moveTo(1.5, 13.5);
    lid.lineTo(4, 7.5);
    lid.lineTo(15, 7.5);
    lid.lineTo(13, 13.5);
    lid.closeSubpath();
    p.drawPath(lid);
    return img;
}

// A data block in the lower right. `in` gives a green arrow pointing into it from the top left;
// otherwise a red arrow points out of it.
QImage Block(bool in) {
    QImage img = Canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(40, 60, 110));
    p.setBrush(QColor(120, 160, 230));
    p.drawRect(QRectF(6.5, 6.5, 8, 8));
    p.setPen(QColor(210, 230, 255));
    // The loop runs twice, at y 9 and 12, drawing two light lines across the block.
    for (int y = 9; y <= 12; y += 3) p.drawLine(QPointF(8, y), QPointF(13, y));
    if (in) Arrow(p, QPointF(1.5, 1.5), QPointF(8.5, 8.5), QColor(20, 140, 40));
    else Arrow(p, QPointF(8.5, 8.5), QPointF(2, 2), QColor(200, 60, 20));
    return img;
}

// Same arrow scheme as Block, over a framed landscape with a hill and a sun.
QImage Picture(bool in) {
    QImage img = Canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(170, 220, 250));
    p.drawRect(QRectF(5.5, 5.5, 9.5, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 150, 60));
    QPolygonF hill;
    hill << QPointF(6, 14.5) << QPointF(9.5, 9) << QPointF(12, 12) << QPointF(14.5, 14.5);
    p.drawPolygon(hill);
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(QPointF(12.2, 8), 1.4, 1.4);
    if (in) Arrow(p, QPointF(1.5, 1.5), QPointF(7.5, 7.5), QColor(20, 140, 40));
    else Arrow(p, QPointF(7.5, 7.5), QPointF(2, 2), QColor(200, 60, 20));
    return img;
}

QImage Disk() {
    QImage img = Canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(30, 40, 90));
    p.setBrush(QColor(70, 100, 190));
    // Body, light label at the top, and lower shutter, drawn in that order so each covers the
    // last.
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setBrush(QColor(240, 240, 240));
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(200, 210, 230));
    p.drawRect(QRectF(3.5, 9.5, 9, 5));
    return img;
}

QImage Undo() {
    QImage img = Canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 90, 170), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: the arc starts at 150° and sweeps 240° clockwise, with
    // the arrowhead at its open left end.
    p.drawArc(QRectF(3, 4, 10, 9), 150 * 16, -240 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 90, 170));
    QPolygonF head;
    head << QPointF(1, 5) << QPointF(6.5, 3.5) << QPointF(4.5, 9);
    p.drawPolygon(head);
    return img;
}

// A mountain range under mist: the editor's emblem.
void Emblem(QPainter& p, const QRectF& r) {
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(40, 70, 120));
    sky.setColorAt(1, QColor(190, 205, 225));
    p.fillRect(r, sky);
    const double w = r.width();
    const double h = r.height();
    // Builds a filled silhouette from 61 samples. base is the mean height as a fraction of h down
    // from the top, and amp scales a sine mix whose magnitude stays at or below 1. So the crest
    // lies between h*(base-amp) and h*(base+amp). For 600x450 and ridge(0.55,0.12,…), that is
    // 193.5 to 301.5 px from the top.
    auto ridge = [&](double base, double amp, double phase, QColor colour) {
        QPainterPath path;
        path.moveTo(r.left(), r.bottom());
        for (int i = 0; i <= 60; ++i) {
            const double x = r.left() + w * i / 60.0;
            const double t = i / 60.0;
            const double y = r.top() + h * base - h * amp * (0.6 * std::sin(t * 7 + phase) + 0.4 * std::sin(t * 17 + phase * 2));
            path.lineTo(x, y);
        }
        path.lineTo(r.right(), r.bottom());
        path.closeSubpath();
        p.fillPath(path, colour);
    };
    ridge(0.55, 0.12, 0.3, QColor(70, 90, 120));
    ridge(0.68, 0.09, 1.7, QColor(50, 70, 95));
    // The mist is laid over the two back ridges to fade them. The front ridge comes after it, so
    // it stays dark.
    QLinearGradient mist(QPointF(r.left(), r.top() + h * 0.6), QPointF(r.left(), r.bottom()));
    mist.setColorAt(0, QColor(255, 255, 255, 0));
    mist.setColorAt(1, QColor(235, 240, 248, 220));
    p.fillRect(r, mist);
    ridge(0.86, 0.05, 2.9, QColor(35, 50, 70));
}

QImage Icon() {
    QImage img = Canvas(64, 64);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    // Clipping to the rounded square trims the emblem's corners. Clipping is then switched off so
    // the border stroke covers the full edge.
    p.setClipPath(clip);
    Emblem(p, QRectF(2, 2, 60, 60));
    p.setClipping(false);
    p.setPen(QPen(QColor(20, 30, 50), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    return img;
}

// The welcome picture with its words: the tool's name and how to begin.
QImage Welcome(const QString& name, const QString& hintText) {
    // RGB32 without alpha is enough because Emblem fills the whole picture.
    QImage img(600, 450, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    Emblem(p, QRectF(0, 0, 600, 450));
    QFont title(QStringLiteral("WenQuanYi Micro Hei"));
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    // The name is drawn first in translucent black, 3 px down and right, as a shadow under the
    // light copy.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(QRectF(3, 63, 600, 70), Qt::AlignHCenter, name);
    p.setPen(QColor(250, 250, 255));
    p.drawText(QRectF(0, 60, 600, 70), Qt::AlignHCenter, name);
    QFont sub(QStringLiteral("WenQuanYi Micro Hei"));
    sub.setPixelSize(18);
    p.setFont(sub);
    p.setPen(QColor(225, 232, 245));
    p.drawText(QRectF(0, 130, 600, 30), Qt::AlignHCenter, QStringLiteral("vantrel 1.5"));
    QFont hint(QStringLiteral("WenQuanYi Micro Hei"));
    hint.setPixelSize(15);
    p.setFont(hint);
    p.setPen(QColor(235, 240, 248));
    p.drawText(QRectF(0, 392, 600, 24), Qt::AlignHCenter, hintText);
    return img;
}

QImage About(const QString& name) {
    // A tall, narrow picture with the name near the top.
    QImage img(96, 160, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Emblem(p, QRectF(0, 0, 96, 160));
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(250, 250, 255));
    p.drawText(QRectF(0, 14, 96, 28), Qt::AlignHCenter, name);
    return img;
}

bool Save(const QImage& image, const QString& path) {
    // The format follows the path's extension. A failure is reported and returned, not fatal.
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QGuiApplication is built, so drawing needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantrel-draw-pictures OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Creates OUTPUT_DIR/toolbar with any missing parents. If that fails, nothing is drawn.
    if (!out.mkpath(QStringLiteral("toolbar"))) return 1;
    bool ok = true;
    // `&=` keeps going after a failed save, so every picture is attempted. The exit code is 1 if
    // any one failed.
    ok &= Save(Folder(), out.filePath(QStringLiteral("toolbar/open.png")));
    ok &= Save(Block(true), out.filePath(QStringLiteral("toolbar/import-data.png")));
    ok &= Save(Block(false), out.filePath(QStringLiteral("toolbar/export-data.png")));
    ok &= Save(Picture(true), out.filePath(QStringLiteral("toolbar/import-picture.png")));
    ok &= Save(Picture(false), out.filePath(QStringLiteral("toolbar/export-picture.png")));
    ok &= Save(Disk(), out.filePath(QStringLiteral("toolbar/save.png")));
    ok &= Save(Undo(), out.filePath(QStringLiteral("toolbar/undo.png")));
    ok &= Save(Icon(), out.filePath(QStringLiteral("icon.png")));
    // Each language gets its own welcome and About files, differing only in the words drawn.
    ok &= Save(Welcome(QStringLiteral("雾岚纪资源工具"), QStringLiteral("文件 → 打开（Ctrl+O），或把资源文件拖到窗口中")),
               out.filePath(QStringLiteral("welcome.png")));
    ok &= Save(Welcome(QStringLiteral("Wulanji Resource Tool"),
                       QStringLiteral("File → Open (Ctrl+O), or drop a resource file on the window")),
               out.filePath(QStringLiteral("welcome-en.png")));
    ok &= Save(About(QStringLiteral("雾岚纪")), out.filePath(QStringLiteral("about.png")));
    ok &= Save(About(QStringLiteral("Wulanji")), out.filePath(QStringLiteral("about-en.png")));
    return ok ? 0 : 1;
}

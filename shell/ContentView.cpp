#include "shell/ContentView.hpp"

#include <QContextMenuEvent>
#include <QPainter>
#include <QScrollBar>

#include "shell/ShellTexts.hpp"
#include "shell/UiText.hpp"

namespace vantrel::shell {

ContentView::ContentView(QWidget* parent) : QAbstractScrollArea(parent), welcome_(Tr(text::kWelcomePicture)) {
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
    setContentSize(welcome_.isNull() ? QSize(600, 450) : welcome_.size());
}

void ContentView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The welcome picture has words: the one of the chosen language.
        welcome_ = QImage(Tr(text::kWelcomePicture));
        if (shows_ == Shows::Welcome) showWelcome();
    }
    QAbstractScrollArea::changeEvent(event);
}

void ContentView::showWelcome() {
    shows_ = Shows::Welcome;
    picture_ = QImage();
    setContentSize(welcome_.isNull() ? QSize(600, 450) : welcome_.size());
    viewport()->update();
}

void ContentView::showPicture(QImage image) {
    shows_ = Shows::Picture;
    picture_ = std::move(image);
    setContentSize(picture_.size());
    viewport()->update();
}

void ContentView::showNothing() {
    shows_ = Shows::Nothing;
    picture_ = QImage();
    setContentSize(QSize(0, 0));
    viewport()->update();
}

void ContentView::setContentSize(QSize size) {
    // Scroll range in the view's own units: picture pixels are device pixels.
    contentSize_ = (QSizeF(size) / viewport()->devicePixelRatioF()).toSize();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    updateScrollBars();
}

void ContentView::updateScrollBars() {
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, contentSize_.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setRange(0, std::max(0, contentSize_.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(16);
}

void ContentView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ContentView::paintEvent(QPaintEvent* event) {
    const QImage* image = nullptr;
    if (shows_ == Shows::Picture) image = &picture_;
    if (shows_ == Shows::Welcome) image = &welcome_;
    if (image == nullptr || image->isNull()) return;
    QPainter painter(viewport());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QPoint origin(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    // One picture pixel per device pixel, also on a high-density screen.
    const qreal ratio = viewport()->devicePixelRatioF();
    const QSize logical = (QSizeF(image->size()) / ratio).toSize();
    // Only the exposed part is copied.
    const QRect exposed = event->rect() & QRect(origin, logical);
    if (exposed.isEmpty()) return;
    const QRectF source(QPointF(exposed.topLeft() - origin) * ratio, QSizeF(exposed.size()) * ratio);
    painter.drawImage(QRectF(exposed), *image, source);
}

void ContentView::contextMenuEvent(QContextMenuEvent* event) { emit contextMenuWanted(event->globalPos()); }

}  // namespace vantrel::shell

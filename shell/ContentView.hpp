#pragma once
// The right pane: draws the shown picture unchanged at the top-left, pixel
// for pixel, with scroll bars for its size; the welcome picture at start and
// after a reset; nothing otherwise.
#include <QAbstractScrollArea>
#include <QImage>

namespace vantrel::shell {

class ContentView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Shows { Welcome, Picture, Nothing };

    explicit ContentView(QWidget* parent = nullptr);

    void showWelcome();
    void showPicture(QImage image);
    void showNothing();

    Shows shows() const { return shows_; }
    // The size the scroll range covers, in the view's units: the picture's
    // or the welcome picture's size (divided by the screen's pixel density).
    QSize contentSize() const { return contentSize_; }
    const QImage& picture() const { return picture_; }

signals:
    void contextMenuWanted(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setContentSize(QSize size);
    void updateScrollBars();

    Shows shows_ = Shows::Welcome;
    QImage welcome_;
    QImage picture_;
    QSize contentSize_{600, 450};
};

}  // namespace vantrel::shell

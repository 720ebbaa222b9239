#pragma once
// The left pane: the entry tree. The selected item is drawn with a light
// magenta background and black text, focused or not, and with a thin blue
// frame around its text while the tree does not have the keyboard focus.
#include <QTreeView>

#include <functional>

class QMimeData;

namespace vantrel::shell {

class CatalogModel;

class TreePane : public QTreeView {
    Q_OBJECT
public:
    explicit TreePane(QWidget* parent = nullptr);

    void setCatalogModel(CatalogModel* model);
    // After the catalog was rebuilt: expands the root and the entries the
    // catalog marks as shown expanded.
    void expandAtStart();
    // Makes `index` current without reporting a selection.
    void setCurrentQuietly(const QModelIndex& index);
    // What an item dragged out of the tree carries (null: no drag).
    void setDragSource(std::function<QMimeData*(const QModelIndex&)> source);

    static QColor selectionBackground() { return QColor(240, 128, 240); }
    static QColor unfocusedFrame() { return QColor(0, 0, 255); }

signals:
    // The user selected another item.
    void itemSelected(const QModelIndex& current, const QModelIndex& previous);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    std::function<QMimeData*(const QModelIndex&)> dragSource_;
    CatalogModel* model_ = nullptr;
    bool quiet_ = false;
};

}  // namespace vantrel::shell

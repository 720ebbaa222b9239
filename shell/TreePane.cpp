/*
 * A tree view over a CatalogModel that paints the selected row itself, reports selection changes
 * only when the user makes them, and starts copy-only drags whose payload comes from a callback.
 * setCatalogModel must come before expandAtStart, which does nothing while no model is set. The
 * quiet_ flag links setCurrentQuietly to currentChanged. The focus handlers repaint because the
 * delegate's frame depends on whether the tree has focus.
 */
#include "shell/TreePane.hpp"

#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>

#include "shell/CatalogModel.hpp"

namespace vantrel::shell {

namespace {

// Draws the selected item in the tree's own colours.
class SelectionDelegate : public QStyledItemDelegate {
public:
    explicit SelectionDelegate(QTreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}

    // Unselected items use the default painting. A selected item gets the full row filled, black
    // text inset 2 px, and a 1 px frame around the text while the tree is unfocused.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const bool selected = (opt.state & QStyle::State_Selected) != 0;
        if (!selected) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* widget = opt.widget;
        QStyle* style = widget != nullptr ? widget->style() : nullptr;
        // Without a widget or style, the whole item rectangle serves as the text area.
        const QRect textRect = style != nullptr ? style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
                                                : opt.rect;
        // Saving and restoring the painter keeps the pen, brush and font changes from reaching
        // other items.
        painter->save();
        painter->fillRect(opt.rect, TreePane::selectionBackground());
        painter->setPen(Qt::black);
        painter->setFont(opt.font);
        painter->drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, opt.text);
        if (!tree_->hasFocus()) {
            painter->setPen(QPen(TreePane::unfocusedFrame(), 1));
            painter->setBrush(Qt::NoBrush);
            // Shrinking by one pixel keeps the 1 px frame inside the text rectangle instead of
            // spilling onto the next row.
            painter->drawRect(textRect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

private:
    QTreeView* tree_;
};

}  // namespace

TreePane::TreePane(QWidget* parent) : QTreeView(parent) {
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setItemDelegate(new SelectionDelegate(this));
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Items are dragged out (onto a file manager), never dropped in.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // The selection stays visible while another window has the focus.
    QPalette pal = palette();
    // Both the Active and Inactive groups get the delegate's colours, so nothing falls back to the
    // style's highlight when the window loses focus.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Highlight, selectionBackground());
        pal.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    setPalette(pal);
}

void TreePane::setCatalogModel(CatalogModel* model) {
    model_ = model;
    setModel(model);
}

void TreePane::expandAtStart() {
    if (model_ == nullptr) return;
    const QModelIndex root = model_->index(0, 0);
    if (!root.isValid()) return;
    // While the layout is still pending, expanding only records the state.
    setUpdatesEnabled(false);
    expand(root);
    const int n = model_->rowCount(root);
    for (int row = 0; row < n; ++row) {
        const QModelIndex item = model_->index(row, 0, root);
        if (model_->expandedAtStart(item) && model_->rowCount(item) > 0) expand(item);
    }
    setUpdatesEnabled(true);
}

void TreePane::setCurrentQuietly(const QModelIndex& index) {
    // setCurrentIndex calls currentChanged before it returns, so the override sees quiet_ set and
    // emits nothing.
    quiet_ = true;
    setCurrentIndex(index);
    quiet_ = false;
}

void TreePane::setDragSource(std::function<QMimeData*(const QModelIndex&)> source) {
    dragSource_ = std::move(source);
}

// The offered actions are ignored. The drag carries the current index, and it is cancelled when
// there is no callback, the index is invalid, or the callback returns null. exec blocks until the
// drop ends.
void TreePane::startDrag(Qt::DropActions) {
    const QModelIndex index = currentIndex();
    if (!dragSource_ || !index.isValid()) return;
    QMimeData* carried = dragSource_(index);
    if (carried == nullptr) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(carried);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void TreePane::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    // Clearing the current index, or any quiet change, emits no itemSelected.
    if (!quiet_ && current.isValid()) emit itemSelected(current, previous);
}

void TreePane::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    // Repaints so the delegate adds the unfocused frame on focus out and removes it on focus in.
    viewport()->update();
}

void TreePane::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

}  // namespace vantrel::shell

/*
 * Presents the session's catalog as a Qt tree without an object per row. The invisible top holds
 * one root item, whose index carries a null pointer. Below it are the entries, whose indexes carry
 * the root node. Any deeper item carries the node of its parent. While a filter is set, rows_
 * lists the catalog rows shown and labels_ caches every entry's label, and catalogRow and shownRow
 * translate between shown and catalog rows for index, parent, nodeOf, numbersOf and data. reload,
 * resetAround and setFilter wrap their changes in a model reset, so views drop every index, while
 * pendingChanged and textsChanged only signal changed data on the indexes that exist.
 */
#include "shell/CatalogModel.hpp"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>

#include "shell/ShellTexts.hpp"
#include "shell/UiText.hpp"

namespace vantrel::shell {

CatalogModel::CatalogModel(EditorSession& session, QObject* parent) : QAbstractItemModel(parent), session_(session) {}

// The filter goes with the reset because rows_ and labels_ hold row numbers and labels of the
// catalog that was replaced.
void CatalogModel::reload() {
    beginResetModel();
    dropFilter();
    endResetModel();
}

// The change runs between the begin and the end of the reset, so no view queries the model while
// the catalog is half replaced; the filter is dropped afterwards because its rows belong to the
// old catalog.
void CatalogModel::resetAround(const std::function<void()>& change) {
    beginResetModel();
    change();
    dropFilter();
    endResetModel();
}

// With filtered_ false, catalogRow and shownRow return their argument unchanged; clearing labels_
// makes the next filter read every label again.
void CatalogModel::dropFilter() {
    filter_.clear();
    filtered_ = false;
    rows_.clear();
    labels_.clear();
}

void CatalogModel::setFilter(const QString& text) {
    // Splitting on spaces and skipping empty parts turns "  12  tex " into two words; a text of
    // spaces alone gives none and shows every entry.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const EditorSession::Node root = session_.rootNode();
    beginResetModel();
    filter_ = text;
    // Without a catalog root there is nothing to match, so the model stays unfiltered even with
    // words.
    filtered_ = !words.isEmpty() && root != nullptr;
    rows_.clear();
    if (filtered_) {
        const int n = session_.childCount(root);
        // The label cache is kept while the entry count matches; textsChanged clears it when the
        // labels' words change, forcing this rebuild.
        if (labels_.size() != n) {
            labels_.clear();
            labels_.reserve(n);
            for (int row = 0; row < n; ++row) labels_.append(session_.labelAt(root, row));
        }
        // Rows are visited in ascending order, so rows_ stays sorted, as the binary search in
        // shownRow needs; with words "12 tex", a label "12 Texture" is kept and "120 Sound" is
        // not.
        for (int row = 0; row < n; ++row) {
            const QString& label = labels_[row];
            bool all = true;
            for (const QString& word : words)
                if (!label.contains(word, Qt::CaseInsensitive)) {
                    all = false;
                    break;
                }
            if (all) rows_.push_back(row);
        }
    }
    endResetModel();
}

// With no catalog the root index is invalid, and the count is 0.
int CatalogModel::shownEntryCount() const {
    const QModelIndex root = index(0, 0);
    return root.isValid() ? rowCount(root) : 0;
}

// A shown row outside rows_ gives -1 instead of reading past the vector.
int CatalogModel::catalogRow(int row) const {
    if (!filtered_) return row;
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? rows_[static_cast<std::size_t>(row)] : -1;
}

// A binary search over the ascending rows_; a catalog row that the filter hides gives -1.
int CatalogModel::shownRow(int catalog) const {
    if (!filtered_) return catalog;
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), catalog);
    return at != rows_.end() && *at == catalog ? static_cast<int>(at - rows_.begin()) : -1;
}

void CatalogModel::pendingChanged() {
    // Only the visible rows are drawn again; the view asks for what it shows.
    const QModelIndex root = index(0, 0);
    if (!root.isValid()) return;
    // The root item is signalled first, then all entries in one range; items below the entries are
    // not signalled here.
    emit dataChanged(root, root, {Qt::FontRole, Qt::ForegroundRole, Qt::ToolTipRole});
    const int n = rowCount(root);
    if (n > 0) emit dataChanged(index(0, 0, root), index(n - 1, 0, root), {Qt::FontRole, Qt::ForegroundRole});
}

void CatalogModel::textsChanged() {
    if (filtered_) {
        // The kept labels are in the old words: make them again and match anew.
        labels_.clear();
        // The copy keeps the argument separate from filter_, which setFilter assigns while reading
        // its argument.
        const QString text = filter_;
        setFilter(text);
        return;
    }
    // Every item, level by level, so that anything reading the labels (a
    // filter, say) sees the new ones too.
    const QModelIndex root = index(0, 0);
    if (!root.isValid()) return;
    const QList<int> roles{Qt::DisplayRole, Qt::ToolTipRole};
    emit dataChanged(root, root, roles);
    const int n = rowCount(root);
    if (n == 0) return;
    emit dataChanged(index(0, 0, root), index(n - 1, 0, root), roles);
    for (int row = 0; row < n; ++row) {
        const QModelIndex entry = index(row, 0, root);
        const int children = rowCount(entry);
        if (children > 0) emit dataChanged(index(0, 0, entry), index(children - 1, 0, entry), roles);
    }
}

// Each index carries its parent's node, not its own: the root item carries null, and any other
// item is found again from that parent node and its row. A row at or past the parent's row count
// gives an invalid index.
QModelIndex CatalogModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    if (!parent.isValid()) {
        if (row != 0 || session_.rootNode() == nullptr) return {};
        return createIndex(0, 0, nullptr);
    }
    const EditorSession::Node parentNode = nodeOf(parent);
    if (row >= rowCount(parent)) return {};
    return createIndex(row, 0, const_cast<void*>(parentNode));
}

// For an item below an entry, the entry's shown row comes from its catalog row; an entry hidden by
// the filter gives an invalid parent.
QModelIndex CatalogModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    const EditorSession::Node parentNode = child.internalPointer();
    if (parentNode == nullptr) return {};  // the root item
    if (parentNode == session_.rootNode()) return createIndex(0, 0, nullptr);
    const int row = shownRow(session_.entryRow(parentNode));
    if (row < 0) return {};
    return createIndex(row, 0, const_cast<void*>(session_.rootNode()));
}

// The invisible top has one child, the root item, whenever a catalog exists. Under the root item,
// the filter decides how many entries are shown.
int CatalogModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return session_.rootNode() != nullptr ? 1 : 0;
    if (parent.column() != 0) return 0;
    if (parent.internalPointer() == nullptr && filtered_) return static_cast<int>(rows_.size());
    return session_.childCount(nodeOf(parent));
}

int CatalogModel::columnCount(const QModelIndex&) const { return 1; }

// Only entries and deeper items can be dragged; the root item, which carries a null pointer,
// cannot.
Qt::ItemFlags CatalogModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractItemModel::flags(index);
    if (index.isValid() && index.internalPointer() != nullptr) f |= Qt::ItemIsDragEnabled;
    return f;
}

bool CatalogModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

// Only entry rows go through catalogRow, because a filter changes their shown rows; rows below an
// entry are taken as they are.
EditorSession::Node CatalogModel::nodeOf(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    const EditorSession::Node parentNode = index.internalPointer();
    if (parentNode == nullptr) return session_.rootNode();
    if (parentNode == session_.rootNode()) return session_.child(parentNode, catalogRow(index.row()));
    return session_.child(parentNode, index.row());
}

// The root item and invalid indexes give default numbers, whose entry is 0.
EditorSession::ItemNumbers CatalogModel::numbersOf(const QModelIndex& index) const {
    if (!index.isValid() || index.internalPointer() == nullptr) return {};
    if (index.internalPointer() == session_.rootNode())
        return session_.numbersOf(index.internalPointer(), catalogRow(index.row()));
    return session_.numbersOf(index.internalPointer(), index.row());
}

// The binary search compares entry numbers by shown row, so it relies on entry numbers rising with
// the catalog row. With shown entries 3, 5 and 9, entry 5 is found at the middle row. Sub-items
// are then searched one by one among that entry's children.
QModelIndex CatalogModel::indexOf(std::uint32_t entry, std::uint32_t subItem) const {
    const QModelIndex root = index(0, 0);
    if (!root.isValid() || entry == 0) return {};
    // Entries without an item leave gaps: search near the entry's own row.
    const int n = rowCount(root);
    int lo = 0;
    int hi = n - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const std::uint32_t e = session_.numbersOf(session_.rootNode(), catalogRow(mid)).entry;
        if (e == entry) {
            const QModelIndex item = index(mid, 0, root);
            if (subItem == 0) return item;
            const int children = rowCount(item);
            for (int r = 0; r < children; ++r)
                if (numbersOf(index(r, 0, item)).subItem == subItem) return index(r, 0, item);
            return {};
        }
        if (e < entry) lo = mid + 1;
        else hi = mid - 1;
    }
    return {};
}

bool CatalogModel::expandedAtStart(const QModelIndex& index) const {
    const EditorSession::Node node = nodeOf(index);
    return node != nullptr && session_.expandedAtStart(node);
}

// Entry labels come from the cache while filtering, the same strings the filter matched against.
QVariant CatalogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
            if (index.internalPointer() == nullptr) return session_.label(session_.rootNode());
            if (index.internalPointer() == session_.rootNode() && filtered_)
                return labels_[catalogRow(index.row())];
            return session_.labelAt(index.internalPointer(), index.row());
        case Qt::FontRole:
        case Qt::ForegroundRole:
        case Qt::ToolTipRole: {
            // With nothing pending, every mark role is empty and no numbers are looked up. An
            // entry is marked when any of its items is pending, and an item when it is pending
            // itself.
            if (session_.pendingCount() == 0) return {};
            const EditorSession::ItemNumbers n = numbersOf(index);
            if (n.entry == 0) return {};
            const bool pending = n.subItem == 0 ? session_.entryHasPending(n.entry)
                                                : session_.isPending(n.entry, n.subItem);
            if (!pending) return {};
            if (role == Qt::FontRole) {
                QFont font;
                font.setBold(true);
                return font;
            }
            if (role == Qt::ForegroundRole) return QBrush(QColor(192, 0, 0));
            return Tr(text::kPendingTooltip);
        }
        default: return {};
    }
}

}  // namespace vantrel::shell

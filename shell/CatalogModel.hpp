#pragma once
// The entry tree as a Qt item model, read straight from the session's catalog:
// no object per entry. Each index carries a stable pointer to its parent's
// catalog node (null for the root item), so Qt's index bookkeeping never
// hashes small consecutive integers.
#include <QAbstractItemModel>
#include <QStringList>

#include <functional>
#include <vector>

#include "shell/EditorSession.hpp"

namespace vantrel::shell {

class CatalogModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit CatalogModel(EditorSession& session, QObject* parent = nullptr);

    // The catalog was rebuilt (or dropped): every index is new.
    void reload();
    // Runs `change` (which replaces the catalog) inside a model reset.
    void resetAround(const std::function<void()>& change);
    // The staging changed: the marks of pending items are drawn again.
    void pendingChanged();
    // The language of the words changed: every label is shown again.
    void textsChanged();

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    // Entries and their items can be dragged out.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The catalog node an index shows, and the entry/sub-item numbers it stands for.
    EditorSession::Node nodeOf(const QModelIndex& index) const;
    EditorSession::ItemNumbers numbersOf(const QModelIndex& index) const;
    // The index of entry `entry` (sub-item 0) or of its sub-item, or invalid.
    QModelIndex indexOf(std::uint32_t entry, std::uint32_t subItem) const;
    // Whether an item is drawn expanded when the tree is first shown.
    bool expandedAtStart(const QModelIndex& index) const;

    // Shows only the entries whose label (number, kind, name) holds every
    // word of `text`, in any letter case; an empty text shows them all. The
    // pictures and streams of a shown entry are all shown.
    void setFilter(const QString& text);
    QString filter() const { return filter_; }
    bool filtered() const { return filtered_; }
    // Entries shown below the root.
    int shownEntryCount() const;

private:
    // Catalog row of the entry shown at `row` below the root, and back (-1: not shown).
    int catalogRow(int row) const;
    int shownRow(int catalogRow) const;
    void dropFilter();

    EditorSession& session_;
    QString filter_;
    bool filtered_ = false;
    std::vector<int> rows_;  // catalog rows shown, ascending, while filtered
    QStringList labels_;     // every entry's label, made at the first filter
};

}  // namespace vantrel::shell

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/foldersource.h"
#include "model/fontcollection.h"
#include "model/sidebaritem.h"
#include "index/smartcollection.h"

#include "ui/kit/statelistmodel.h"

#include <QList>
#include <QMap>

#include <optional>

// The rows of the sidebar: the "Sources" header, one row per source in list order, the
// "Collections" header, the "Comparison" row while the comparison holds fonts, one row
// per collection in list order, then one per smart collection, then the "Library" header
// and its "Duplicates", "Versions" and "Conflicts" rows, each only while the library's
// health report has groups of its kind (the header only while one of them is shown).
// Smart collection rows can be renamed but not dropped on: their members are found, not
// added. Header rows can be neither
// selected nor dropped on by themselves; the view decides what a drop on them means.
//
// The model keeps a copy of the two lists and replaces a list's rows when it is
// assigned (the header rows are never removed); when only the contents of the rows
// changed, dataChanged() is all that is sent. Counts,
// activation states, tag colours and icons are read from the state on every data() call
// (the state caches them), and announced with dataChanged() when activation changes or
// a library refresh is applied.
//
// Editing a collection row's name (Qt::EditRole) trims spaces and tabs from both ends
// and renames the collection; a name that trims to nothing is refused and the old name
// stays.
class SidebarModel final : public StateListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SidebarModel)

public:
    enum class RowKind { sourcesHeader, source, collectionsHeader, collection, comparison, libraryHeader, health,
                         smartCollection };
    Q_ENUM(RowKind)

    enum Role {
        KindRole = Qt::UserRole + 1, // RowKind
        IdRole,                      // QUuid of the source or collection
        PathRole,                    // source path
        CountTextRole,               // "12 fonts", "12 fonts · 3 items"
        ActivationRole,              // ActivationState as int
        LicenseColorRole,            // QColor of the source folder's licence status
        IconImageRole,               // QImage of a collection's custom icon, or none
        IconIsSvgRole,               // the custom icon file is an SVG
        FavoritesRole,               // the collection follows the favourites rule
        HasCustomIconRole,           // the collection has an icon path
        HelpTextRole,                // header rows: the tooltip of their "+" button
        HealthKindRole,              // health rows: their SidebarItem::Kind as int
    };

    explicit SidebarModel(AppState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

    RowKind kind(int row) const;
    // The row of a selection, or -1 when the item is not listed.
    int rowOf(const SidebarItem& item) const;
    std::optional<SidebarItem> itemAt(int row) const;
    int sourcesHeaderRow() const { return 0; }
    int collectionsHeaderRow() const { return int(m_sources.size()) + 1; }
    // The comparison's row, or -1 while it is empty.
    int comparisonRow() const { return m_comparisonCount > 0 ? collectionsHeaderRow() + 1 : -1; }
    // The "Library" header's row, or -1 while no health row is shown.
    int libraryHeaderRow() const { return m_healthRows.isEmpty() ? -1 : firstLibraryRow(); }
    std::optional<FolderSource> sourceAt(int row) const;
    std::optional<FontCollection> collectionAt(int row) const;
    std::optional<SmartCollection> smartCollectionAt(int row) const;
    bool isEmpty() const { return m_sources.isEmpty() && m_collections.isEmpty() && m_smartCollections.isEmpty(); }

    // True while rows are being replaced: selection changes seen then are the model's.
    bool isReplacing() const { return m_replacing; }

    // Trims spaces and tabs; the result may be empty.
    static QString trimmedName(const QString& text);

Q_SIGNALS:
    // Sent after a list was assigned and its rows replaced.
    void rowsReplaced();

private:
    void reload();
    void reloadComparison();
    QVariant comparisonData(int role) const;
    void reloadHealth();
    int firstLibraryRow() const { return firstSmartCollectionRow() + int(m_smartCollections.size()); }
    QVariant healthData(SidebarItem::Kind kind, int role) const;
    int firstCollectionRow() const { return collectionsHeaderRow() + 1 + (m_comparisonCount > 0 ? 1 : 0); }
    int firstSmartCollectionRow() const { return firstCollectionRow() + int(m_collections.size()); }
    void smartMembersChanged(const QUuid& id);
    QVariant smartCollectionData(const SmartCollection& collection, int role) const;
    QString licensePath(int row) const override;
    template<typename T>
    void replaceSection(QList<T>& rows, const QList<T>& next, int firstRow);
    QVariant sourceData(const FolderSource& source, int role) const;
    QVariant collectionData(const FontCollection& collection, int role) const;

    QList<FolderSource> m_sources;
    QList<FontCollection> m_collections;
    QList<SmartCollection> m_smartCollections;
    qsizetype m_comparisonCount = 0;
    // The health rows shown, in order, and the counts they show.
    QList<SidebarItem::Kind> m_healthRows;
    QMap<SidebarItem::Kind, qsizetype> m_healthCounts;
    bool m_replacing = false;
};

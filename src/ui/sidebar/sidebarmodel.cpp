// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sidebar/sidebarmodel.h"

#include "model/fileurl.h"
#include "state/appstate.h"
#include "ui/kit/collectioniconpainter.h"
#include "ui/kit/counttext.h"
#include "ui/kit/licensecolors.h"

#include <QImage>

// Presents the app state as one flat list: the sources header and its rows, the collections
// header, the comparison row if there is one, collections, smart collections, and a library
// section if there are health findings. Rows come from snapshots taken here and renewed by the
// reload functions on the state's signals, whereas font counts and activation are read from the
// state when data() is asked. Row numbers follow from the snapshot sizes, so a snapshot may change
// its length only between the matching begin and end calls. Replacements run with m_replacing set
// and end with rowsReplaced().
SidebarModel::SidebarModel(AppState& state, QObject* parent)
    : StateListModel(state, {ActivationRole},
                     {CountTextRole, ActivationRole, LicenseColorRole, IconImageRole, Qt::AccessibleTextRole},
                     LicenseColorRole, parent)
    , m_sources(state.sources())
    , m_collections(state.collections())
    , m_smartCollections(state.smartCollections())
    , m_comparisonCount(state.comparison().size())
{
    connect(&state, &AppState::sourcesChanged, this, &SidebarModel::reload);
    connect(&state, &AppState::collectionsChanged, this, &SidebarModel::reload);
    connect(&state, &AppState::comparisonChanged, this, &SidebarModel::reloadComparison);
    connect(&state, &AppState::smartCollectionsChanged, this, &SidebarModel::reload);
    connect(&state, &AppState::smartCollectionMembersChanged, this, &SidebarModel::smartMembersChanged);
    connect(&state, &AppState::libraryHealthChanged, this, &SidebarModel::reloadHealth);
    // The other sections were copied in the initialiser list. This one is derived from the report,
    // and as m_healthRows is still empty, findings that already exist go through the insertion
    // path.
    reloadHealth();
}

void SidebarModel::smartMembersChanged(const QUuid& id)
{
    // The id may belong to no row of the present snapshot; rowOf() then gives -1 and there is
    // nothing to repaint. The name cannot have changed through a change of members, so only the
    // roles that depend on them are announced.
    const int row = rowOf(SidebarItem::smartCollection(id));
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row), {CountTextRole, ActivationRole, Qt::AccessibleTextRole});
}

// Shows a row only for those kinds that have findings. With 3 duplicates, no versions and 2
// conflicts, the section is the header, Duplicates and Conflicts.
void SidebarModel::reloadHealth()
{
    const LibraryHealthReport& report = m_state.libraryHealth();
    const QMap<SidebarItem::Kind, qsizetype> counts{{SidebarItem::Kind::duplicates, report.duplicates.size()},
                                                     {SidebarItem::Kind::versions, report.versions.size()},
                                                     {SidebarItem::Kind::conflicts, report.conflicts.size()}};
    QList<SidebarItem::Kind> rows;
    for (const SidebarItem::Kind kind : {SidebarItem::Kind::duplicates, SidebarItem::Kind::versions, SidebarItem::Kind::conflicts}) {
        if (counts.value(kind) > 0)
            rows.append(kind);
    }
    // The same kinds in the same order mean that only numbers can differ, so the rows stay and a
    // selection on one of them survives. With the header at row 8 and two kinds, rows 9 to 10 are
    // announced.
    if (rows == m_healthRows) {
        m_healthCounts = counts;
        if (!rows.isEmpty())
            Q_EMIT dataChanged(index(firstLibraryRow() + 1), index(firstLibraryRow() + int(rows.size())));
        return;
    }
    // The section is replaced whole, header included: the rows are few.
    m_replacing = true;
    if (!m_healthRows.isEmpty()) {
        // The range takes in the header: with the header at 8 and two kinds it is 8 to 10, three
        // rows. This matches rowCount(), which counts the header only while m_healthRows is not
        // empty.
        beginRemoveRows({}, firstLibraryRow(), firstLibraryRow() + int(m_healthRows.size()));
        m_healthRows.clear();
        endRemoveRows();
    }
    // The counts are set before the insertion, because a view may ask for the new rows' data as
    // soon as endInsertRows() runs.
    m_healthCounts = counts;
    if (!rows.isEmpty()) {
        beginInsertRows({}, firstLibraryRow(), firstLibraryRow() + int(rows.size()));
        m_healthRows = rows;
        endInsertRows();
    }
    m_replacing = false;
    Q_EMIT rowsReplaced();
}

// The row exists only while the comparison holds something, so only a change between empty and not
// empty alters the rows. Going from 2 fonts to 3 just announces new data; from 0 to 1 inserts the
// row and from 1 to 0 removes it.
void SidebarModel::reloadComparison()
{
    const qsizetype count = m_state.comparison().size();
    // The comparison's place is directly below the collections header, whether or not the row is
    // there yet, so the same number serves for inserting and removing.
    const int row = collectionsHeaderRow() + 1;
    if ((count > 0) == (m_comparisonCount > 0)) {
        m_comparisonCount = count;
        if (count > 0)
            Q_EMIT dataChanged(index(row), index(row));
        return;
    }
    m_replacing = true;
    if (count > 0) {
        beginInsertRows({}, row, row);
        m_comparisonCount = count;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        m_comparisonCount = 0;
        endRemoveRows();
    }
    m_replacing = false;
    Q_EMIT rowsReplaced();
}

// Brings one section's snapshot up to date. If the ids are the same in the same order, the rows
// stay and are only repainted; otherwise the whole section is removed and inserted again. A rename
// that turns the order A, B into B, A therefore counts as a replacement. firstRow must be the
// section's first row in the current numbering; it holds for both steps, as only rows from there
// on change.
template<typename T>
void SidebarModel::replaceSection(QList<T>& rows, const QList<T>& next, int firstRow)
{
    const auto sameIds = [&] {
        if (rows.size() != next.size())
            return false;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows.at(i).id != next.at(i).id)
                return false;
        }
        return true;
    };
    if (sameIds()) {
        // The contents are copied even when the ids agree, since a name, an icon or the members
        // may differ. No roles are given with the signal, which tells views that any of them may
        // have changed.
        rows = next;
        if (!rows.isEmpty())
            Q_EMIT dataChanged(index(firstRow), index(firstRow + int(rows.size()) - 1));
        return;
    }
    // Rows are replaced rather than the model reset, so the header rows and their
    // widgets stay where they are.
    if (!rows.isEmpty()) {
        // Qt takes the last row inclusively, hence the -1: three rows starting at 5 are 5 to 7. An
        // empty list would give a last row before the first, so both steps are skipped for it.
        beginRemoveRows({}, firstRow, firstRow + int(rows.size()) - 1);
        rows.clear();
        endRemoveRows();
    }
    if (!next.isEmpty()) {
        beginInsertRows({}, firstRow, firstRow + int(next.size()) - 1);
        rows = next;
        endInsertRows();
    }
}

void SidebarModel::reload()
{
    m_replacing = true;
    // The order from top to bottom matters. Each later first row is worked out after the sections
    // above were replaced: when the sources grow from 2 to 3, the collections are already looked
    // for one row further down.
    replaceSection(m_sources, m_state.sources(), 1);
    replaceSection(m_collections, m_state.collections(), firstCollectionRow());
    replaceSection(m_smartCollections, m_state.smartCollections(), firstSmartCollectionRow());
    m_replacing = false;
    // This is sent even if no section had to be replaced, so a listener cannot take it as proof
    // that rows changed.
    Q_EMIT rowsReplaced();
}

QString SidebarModel::licensePath(int row) const
{
    const std::optional<FolderSource> source = sourceAt(row);
    return source ? FileUrl::normalized(source->path) : QString();
}

// A flat list has no children, so a valid parent gives 0. The 2 stands for the headers that are
// there even with no rows below them. With 2 sources, 3 collections, 1 smart collection, a
// comparison and 2 health kinds, this gives 6 + 2 + 1 + 3 = 12.
int SidebarModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0
                            : int(m_sources.size() + m_collections.size() + m_smartCollections.size()) + 2
                                  + (m_comparisonCount > 0 ? 1 : 0) + (m_healthRows.isEmpty() ? 0 : int(m_healthRows.size()) + 1);
}

// The tests run in an order in which each relies on the ones before. In the example of 12 rows: 0
// is the sources header, 1 and 2 sources, 3 the collections header, 4 the comparison, 5 to 7
// collections, 8 the smart collection, 9 the library header, 10 and 11 health. The row is not
// checked against the range; callers must do that.
SidebarModel::RowKind SidebarModel::kind(int row) const
{
    if (row == sourcesHeaderRow())
        return RowKind::sourcesHeader;
    if (row < collectionsHeaderRow())
        return RowKind::source;
    if (row == collectionsHeaderRow())
        return RowKind::collectionsHeader;
    if (row == comparisonRow())
        return RowKind::comparison;
    // This has to come before the smart collection test, which has no upper bound and would claim
    // the library rows as well.
    if (!m_healthRows.isEmpty() && row >= firstLibraryRow())
        return row == firstLibraryRow() ? RowKind::libraryHeader : RowKind::health;
    if (row >= firstSmartCollectionRow())
        return RowKind::smartCollection;
    return RowKind::collection;
}

std::optional<FolderSource> SidebarModel::sourceAt(int row) const
{
    // The range is tested first because kind() would call row -1 a source, and the lookup below
    // would then leave the list. The same guard opens the two functions that follow.
    if (row < 0 || row >= rowCount() || kind(row) != RowKind::source)
        return std::nullopt;
    return m_sources.at(row - 1);
}

std::optional<FontCollection> SidebarModel::collectionAt(int row) const
{
    if (row < 0 || row >= rowCount() || kind(row) != RowKind::collection)
        return std::nullopt;
    return m_collections.at(row - firstCollectionRow());
}

std::optional<SmartCollection> SidebarModel::smartCollectionAt(int row) const
{
    if (row < 0 || row >= rowCount() || kind(row) != RowKind::smartCollection)
        return std::nullopt;
    return m_smartCollections.at(row - firstSmartCollectionRow());
}

// Translates a row into the item it stands for, trying the kinds in turn. Headers and rows out of
// range match none of them and give nullopt. rowOf() is the way back.
std::optional<SidebarItem> SidebarModel::itemAt(int row) const
{
    if (const auto source = sourceAt(row))
        return SidebarItem::source(source->id);
    if (const auto collection = collectionAt(row))
        return SidebarItem::collection(collection->id);
    if (row >= 0 && row == comparisonRow())
        return SidebarItem::comparison();
    if (const auto smart = smartCollectionAt(row))
        return SidebarItem::smartCollection(smart->id);
    if (row >= 0 && row < rowCount() && kind(row) == RowKind::health)
        return SidebarItem::health(m_healthRows.at(row - firstLibraryRow() - 1));
    return std::nullopt;
}

// Finds the row of an item in the present snapshots, or -1 if a source, collection, smart
// collection or health kind is not listed. The result holds only until the next replacement, so it
// should not be stored.
int SidebarModel::rowOf(const SidebarItem& item) const
{
    if (item.isSource()) {
        for (qsizetype i = 0; i < m_sources.size(); ++i) {
            if (m_sources.at(i).id == item.id)
                return int(i) + 1;
        }
        return -1;
    }
    if (item.isComparison())
        return comparisonRow();
    if (item.isSmartCollection()) {
        for (qsizetype i = 0; i < m_smartCollections.size(); ++i) {
            if (m_smartCollections.at(i).id == item.id)
                return firstSmartCollectionRow() + int(i);
        }
        return -1;
    }
    if (item.isHealth()) {
        // A kind without findings has no row. The extra 1 skips the library header.
        const qsizetype at = m_healthRows.indexOf(item.kind);
        return at < 0 ? -1 : firstLibraryRow() + 1 + int(at);
    }
    for (qsizetype i = 0; i < m_collections.size(); ++i) {
        if (m_collections.at(i).id == item.id)
            return firstCollectionRow() + int(i);
    }
    return -1;
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const
{
    // checkIndex() also turns away an index from another model or one past the last row, so the
    // list lookups below can rely on the row.
    if (!index.isValid() || !checkIndex(index))
        return {};
    const int row = index.row();
    const RowKind rowKind = kind(row);
    // Answered before the switch so that it works for headers too; the delegate asks for the kind
    // of a row before anything else.
    if (role == KindRole)
        return QVariant::fromValue(rowKind);
    switch (rowKind) {
    case RowKind::sourcesHeader:
    case RowKind::collectionsHeader: {
        const bool sources = rowKind == RowKind::sourcesHeader;
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return sources ? tr("Sources") : tr("Collections");
        if (role == HelpTextRole)
            return sources ? tr("Add a font folder source") : tr("New Collection");
        return {};
    }
    case RowKind::source:
        // The sources header takes row 0, so row 1 is the first entry of the list.
        return sourceData(m_sources.at(row - 1), role);
    case RowKind::collection:
        return collectionData(m_collections.at(row - firstCollectionRow()), role);
    case RowKind::comparison:
        return comparisonData(role);
    case RowKind::smartCollection:
        return smartCollectionData(m_smartCollections.at(row - firstSmartCollectionRow()), role);
    case RowKind::libraryHeader:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return tr("Library");
        return {};
    case RowKind::health:
        return healthData(m_healthRows.at(row - firstLibraryRow() - 1), role);
    }
    return {};
}

QVariant SidebarModel::sourceData(const FolderSource& source, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return source.name;
    case Qt::ToolTipRole:
    case PathRole:
        return source.path;
    case IdRole:
        return source.id;
    case CountTextRole:
        // The count is looked up by path at the moment of asking, not kept in the snapshot, so a
        // view shows a new value only once dataChanged has been sent for the row.
        return CountText::fonts(m_state.fontCount(source.path));
    case Qt::AccessibleTextRole:
        return tr("%1, %2").arg(source.name, CountText::fonts(m_state.fontCount(source.path)));
    case ActivationRole:
        return int(m_state.folderActivationState(source.path));
    case LicenseColorRole:
        return LicenseColors::color(m_state.licenseStatus(source.path));
    default:
        return {};
    }
}

QVariant SidebarModel::collectionData(const FontCollection& collection, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return collection.name;
    case IdRole:
        return collection.id;
    case CountTextRole:
    case Qt::AccessibleTextRole: {
        // The two numbers measure different things: the fonts the state finds for the collection,
        // and the entries in its member list. They need not agree. The accessible text puts the
        // name in front of the same pair.
        const QString counts = tr("%1 \u00B7 %2")
                                   .arg(CountText::fonts(m_state.allFontsInCollection(collection).size()),
                                        CountText::items(collection.members.size()));
        return role == CountTextRole ? counts : tr("%1, %2").arg(collection.name, counts);
    }
    case ActivationRole:
        return int(m_state.collectionActivationState(collection));
    case IconImageRole: {
        const QImage image = collectionIconOf(m_state, collection).custom;
        // A null image becomes an invalid QVariant, so a caller can test for "no image" without
        // unpacking one.
        return image.isNull() ? QVariant() : QVariant(image);
    }
    case IconIsSvgRole:
        return collectionIconOf(m_state, collection).isSvg;
    case HasCustomIconRole:
        // This reports that a path is set, even if the image for it turned out null; IconImageRole
        // is the one that tells whether there is a picture.
        return collection.iconPath.has_value();
    case FavoritesRole:
        return m_state.isFavorites(collection.name);
    default:
        return {};
    }
}

QVariant SidebarModel::smartCollectionData(const SmartCollection& collection, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return collection.name;
    case IdRole:
        return collection.id;
    case CountTextRole:
        // Nothing rather than a wrong "0 fonts" until the first answer.
        if (!m_state.hasSmartCollectionMembers(collection.id))
            return QString();
        return CountText::fonts(m_state.smartCollectionCount(collection.id));
    // A screen reader does not get the icon, so the words "smart collection" carry that
    // difference. The count is left out until the members are known, as in the visible text.
    case Qt::AccessibleTextRole:
        if (!m_state.hasSmartCollectionMembers(collection.id))
            return tr("%1, smart collection").arg(collection.name);
        return tr("%1, smart collection, %2").arg(collection.name, CountText::fonts(m_state.smartCollectionCount(collection.id)));
    case ActivationRole:
        return int(m_state.smartCollectionActivationState(collection.id));
    default:
        return {};
    }
}

// The number comes from the snapshot, so it always agrees with whether the row exists.
// ActivationRole is not answered, in keeping with the delegate, which draws no button on this row.
QVariant SidebarModel::comparisonData(int role) const
{
    const int count = int(m_comparisonCount);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return tr("Comparison");
    case CountTextRole:
        return CountText::fonts(count);
    case Qt::AccessibleTextRole:
        return tr("Comparison") + QStringLiteral(", ") + CountText::fonts(count);
    default:
        return {};
    }
}

QVariant SidebarModel::healthData(SidebarItem::Kind kind, int role) const
{
    const int count = int(m_healthCounts.value(kind));
    QString name;
    QString counted;
    // Duplicates and versions are counted in groups, conflicts in names. tr() fills in %n from its
    // count argument. The default stands for conflicts, so a further kind would need a case here
    // as well as in reloadHealth().
    switch (kind) {
    case SidebarItem::Kind::duplicates:
        name = tr("Duplicates");
        counted = CountText::withEnglishPlural(tr("%n group(s)", nullptr, count), count);
        break;
    case SidebarItem::Kind::versions:
        name = tr("Versions");
        counted = CountText::withEnglishPlural(tr("%n group(s)", nullptr, count), count);
        break;
    default:
        name = tr("Conflicts");
        counted = CountText::withEnglishPlural(tr("%n name(s)", nullptr, count), count);
        break;
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return name;
    case CountTextRole:
        return counted;
    case Qt::AccessibleTextRole:
        return tr("%1, %2").arg(name, counted);
    case HealthKindRole:
        return int(kind);
    default:
        return {};
    }
}

// Strips spaces and tabs from both ends and leaves all other characters, line breaks included,
// unlike QString::trimmed(). For a tab, a space, "My Fonts" and a space, start stops at 2 and end
// at 10, so 8 characters are kept. Text that is all blanks lets start run up to end and gives an
// empty string.
QString SidebarModel::trimmedName(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Renames the collection or smart collection in the row. It sends no dataChanged itself; the new
// name comes back through the state's signals and reload(). A true result means the rename was
// passed on, not that the state accepted it.
bool SidebarModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !checkIndex(index))
        return false;
    const QString name = trimmedName(value.toString());
    // With an empty name a smart collection falls through to the check below, where collectionAt()
    // finds no ordinary collection in its row, and the edit is refused.
    if (const std::optional<SmartCollection> smart = smartCollectionAt(index.row()); smart && !name.isEmpty()) {
        m_state.renameSmartCollection(smart->id, name);
        return true;
    }
    // This is a copy, not a reference into m_collections, so the id passed on stays valid while
    // the rename replaces that list.
    const std::optional<FontCollection> collection = collectionAt(index.row());
    if (!collection || name.isEmpty())
        return false;
    // The rename re-sorts the list, which resets this model; the caller's index is
    // stale afterwards.
    m_state.renameCollection(collection->id, name);
    return true;
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !checkIndex(index))
        return Qt::NoItemFlags;
    switch (kind(index.row())) {
    case RowKind::sourcesHeader:
    case RowKind::collectionsHeader:
    case RowKind::libraryHeader:
        // Headers can be seen but not selected, so the current selection always stands for a real
        // item.
        return Qt::ItemIsEnabled;
    case RowKind::source:
    case RowKind::comparison:
    case RowKind::health:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case RowKind::collection:
        // Only an ordinary collection accepts drops on its row. Both collection kinds are
        // editable, which must stay in step with the kinds createEditor() in the delegate makes a
        // field for.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDropEnabled;
    case RowKind::smartCollection:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
    return Qt::NoItemFlags;
}

QHash<int, QByteArray> SidebarModel::roleNames() const
{
    // Starting from the base names keeps the standard roles, such as the display text, available
    // by name. Roles not listed here can still be asked for by number.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(KindRole, "kind");
    names.insert(CountTextRole, "countText");
    names.insert(ActivationRole, "activation");
    return names;
}

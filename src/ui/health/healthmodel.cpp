// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/health/healthmodel.h"

#include "model/activationstate.h"
#include "model/fileurl.h"
#include "services/fontmetadata.h"
#include "state/appstate.h"
#include "ui/kit/counttext.h"
#include "ui/kit/rowtexts.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

// Flattens one part of the library health report into rows: a header for each group, followed by
// its files. reload() copies the part that belongs to the model's kind, then one of the add
// functions builds the rows and, in parallel, a list of paths per group; each row stores the index
// of its group there. Texts that depend only on the report and the sources are fixed at that
// point. Activation is looked up in the state whenever a role is read, so activating a font needs
// no rebuild.
HealthModel::HealthModel(AppState& state, SidebarItem::Kind kind, QObject* parent)
    : StateListModel(state, {ActivationRole, DetailRole, Qt::AccessibleTextRole}, {}, -1, parent)
    , m_kind(kind)
{
    connect(&state, &AppState::libraryHealthChanged, this, [this] { reload(false); });
    // Source names are built into the rows' facts but are not part of the report, so comparing
    // reports would miss a renamed source; hence the forced reload.
    connect(&state, &AppState::sourcesChanged, this, [this] { reload(true); });
    reload(true);
}

void HealthModel::reload(bool force)
{
    const LibraryHealthReport& report = m_state.libraryHealth();
    // Only this kind's part is filled in, so a change in the other two lists compares as equal and
    // leaves these rows alone.
    LibraryHealthReport shown;
    switch (m_kind) {
    case SidebarItem::Kind::duplicates:
        shown.duplicates = report.duplicates;
        break;
    case SidebarItem::Kind::versions:
        shown.versions = report.versions;
        break;
    default:
        shown.conflicts = report.conflicts;
        break;
    }
    // A pass after each batch publishes a new report; a list whose part is the same keeps
    // its rows, and the keyboard its place in them.
    if (!force && shown == m_shown)
        return;
    // Must be stored before the rows are built, because the add functions read m_shown and not the
    // state's report.
    m_shown = std::move(shown);
    beginResetModel();
    m_rows.clear();
    m_groupPaths.clear();
    switch (m_kind) {
    case SidebarItem::Kind::duplicates:
        addDuplicates();
        break;
    case SidebarItem::Kind::versions:
        addVersions();
        break;
    default:
        addConflicts();
        break;
    }
    m_groupCount = int(m_groupPaths.size());
    endResetModel();
}

// The caller must have appended the group's path list first: the row takes the index of the last
// group, and the path goes into that list. With three groups begun, the file gets group 2.
void HealthModel::addFile(const QString& path, const QString& facts, const QString& badge, bool marked, bool managed)
{
    m_rows.append(Row{false, int(m_groupPaths.size()) - 1, path, facts, badge, marked, managed});
    m_groupPaths.last().append(path);
}

void HealthModel::addDuplicates()
{
    const QLocale locale;
    for (const DuplicateGroup& group : m_shown.duplicates) {
        m_groupPaths.append(QStringList());
        // The header borrows the first file's name, so a group must hold at least one file.
        m_rows.append(Row{true, int(m_groupPaths.size()) - 1, QFileInfo(group.files.first().path).fileName(), {}, {}, false, true});
        for (const FaceRecord& file : group.files)
            addFile(file.path, tr("%1 \u00b7 %2").arg(sourceName(file.path), FontMetadata::formatFileSize(file.fileSize, locale)), {},
                    false, true);
    }
}

void HealthModel::addVersions()
{
    const QLocale locale;
    for (const VersionGroup& group : m_shown.versions) {
        const FaceRecord& first = group.faces.first();
        const QString name = group.postScriptName.isEmpty() ? tr("%1 %2").arg(first.family, first.style)
                                                            : group.postScriptName;
        m_groupPaths.append(QStringList());
        m_rows.append(Row{true, int(m_groupPaths.size()) - 1, name, {}, {}, false, true});
        // The first is the newest only when something says so: a higher version or a later
        // file. Files alike in both are listed without a mark.
        const auto dateAt = [&group](qsizetype i) { return i < group.fileDates.size() ? group.fileDates.at(i) : 0; };
        // Only the first two faces are compared, relying on the group being sorted newest first.
        // Equal versions with dates 2000 and 1000 mark the first; equal versions and equal dates
        // mark none. A lone face passes the size test, which also keeps at(1) in range.
        const bool newestKnown = group.faces.size() < 2
            || LibraryHealth::compareVersions(first.version, group.faces.at(1).version) > 0 || dateAt(0) > dateAt(1);
        for (qsizetype i = 0; i < group.faces.size(); ++i) {
            const FaceRecord& face = group.faces.at(i);
            const qint64 date = dateAt(i);
            const QString version = face.version.isEmpty() ? tr("No version") : face.version;
            const QString when = date > 0 ? locale.toString(QDateTime::fromMSecsSinceEpoch(date).date(), QLocale::ShortFormat)
                                          : tr("Unknown date");
            const QString facts = tr("%1 \u00b7 %2 \u00b7 %3").arg(version, when, sourceName(face.path));
            const bool newest = i == 0 && newestKnown;
            addFile(face.path, facts, newest ? tr("Newest") : QString(), newest, true);
        }
    }
}

void HealthModel::addConflicts()
{
    for (const NameConflict& conflict : m_shown.conflicts) {
        m_groupPaths.append(QStringList());
        m_rows.append(Row{true, int(m_groupPaths.size()) - 1, tr("%1 %2").arg(conflict.family, conflict.style), {}, {},
                          false, true});
        const QString winnerBadge = tr("Used by applications");
        bool winnerListed = false;
        for (const FaceRecord& face : conflict.activeFaces) {
            // A path can occur for several faces but gets one row. Skipping a repeat cannot lose
            // the winner, as its first occurrence already set winnerListed.
            if (m_groupPaths.last().contains(face.path))
                continue;
            const bool winner = face.path == conflict.winner;
            winnerListed = winnerListed || winner;
            addFile(face.path, tr("Active in Quillery \u00b7 %1").arg(sourceName(face.path)), winner ? winnerBadge : QString(),
                    winner, true);
        }
        for (const QString& file : conflict.systemFiles) {
            const bool winner = file == conflict.winner;
            winnerListed = winnerListed || winner;
            // Passed as not managed, so ActivationRole gives -1 and the list view offers no
            // activation for it.
            addFile(file, tr("Installed on the system"), winner ? winnerBadge : QString(), winner, false);
        }
        // fontconfig may answer the name with yet another font (a substitute); that one is
        // what applications get, so it is listed too.
        if (!winnerListed && !conflict.winner.isEmpty())
            addFile(conflict.winner, tr("Substitute chosen by fontconfig"), winnerBadge, true, false);
    }
}

// Picks the deepest source that contains the path. With sources /a/fonts and /a/fonts/serif, the
// file /a/fonts/serif/x.otf belongs to the second. The slash added to the folder keeps /a/fonts
// from claiming /a/fonts2/x.otf.
QString HealthModel::sourceName(const QString& path) const
{
    const QString normalized = FileUrl::normalized(path);
    const FolderSource* best = nullptr;
    qsizetype bestLength = -1;
    for (const FolderSource& source : m_state.sources()) {
        const QString folder = FileUrl::normalized(source.path);
        if ((normalized == folder || normalized.startsWith(folder + QLatin1Char('/'))) && folder.size() > bestLength) {
            best = &source;
            bestLength = folder.size();
        }
    }
    return best ? best->name : tr("Outside the sources");
}

int HealthModel::activeIn(int group) const
{
    int active = 0;
    for (const QString& path : m_groupPaths.at(group))
        active += m_state.activatedFonts().contains(path) ? 1 : 0;
    return active;
}

QString HealthModel::detailOf(const Row& row) const
{
    if (row.header) {
        const int files = int(m_groupPaths.at(row.group).size());
        switch (m_kind) {
        case SidebarItem::Kind::duplicates:
            // tr() fills in only %n, so %1 is still there for the active count. Three files with
            // one active read "3 identical files, 1 active" in English.
            return CountText::withEnglishPlural(tr("%n identical file(s), %1 active", nullptr, files), files)
                .arg(activeIn(row.group));
        case SidebarItem::Kind::versions:
            return CountText::withEnglishPlural(tr("%n file(s) with this name and other contents", nullptr, files), files);
        default:
            return CountText::withEnglishPlural(tr("%n file(s) answer this name", nullptr, files), files);
        }
    }
    if (m_kind != SidebarItem::Kind::duplicates)
        return row.facts;
    // For file rows the title is the full path, which is what the set of activated fonts is
    // searched for.
    const bool active = m_state.activatedFonts().contains(row.title);
    return tr("%1 \u00b7 %2").arg(row.facts, RowTexts::stateText(active ? ActivationState::active : ActivationState::inactive));
}

QString HealthModel::accessibleTextOf(const Row& row) const
{
    const QString detail = detailOf(row);
    if (row.header)
        return tr("Group %1, %2").arg(row.title, detail);
    QString text;
    switch (m_kind) {
    case SidebarItem::Kind::duplicates:
        text = tr("Duplicate file %1, %2").arg(row.title, detail);
        break;
    case SidebarItem::Kind::versions:
        text = row.marked ? tr("Newest version %1, %2").arg(row.title, detail) : tr("Version %1, %2").arg(row.title, detail);
        break;
    default: {
        // In a conflict the detail text leaves out the activation state, so it is added here. For
        // duplicates detailOf() has already included it.
        const bool active = m_state.activatedFonts().contains(row.title);
        const QString state = row.managed ? RowTexts::stateText(active ? ActivationState::active : ActivationState::inactive)
                                          : tr("not managed by Quillery");
        text = row.marked ? tr("%1, %2, %3, used by applications").arg(row.title, detail, state)
                          : tr("%1, %2, %3").arg(row.title, detail, state);
        break;
    }
    }
    return text;
}

int HealthModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HealthModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !checkIndex(index))
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::ToolTipRole:
        return row.header ? QString() : row.title;
    case PathRole:
        // The empty path of a header is what HealthListView tests to ignore clicks and menus on
        // it.
        return row.header ? QString() : row.title;
    case IsHeaderRole:
        return row.header;
    case DetailRole:
        return detailOf(row);
    case BadgeRole:
        return row.badge;
    case MarkedRole:
        return row.marked;
    case ActivationRole:
        // -1 lies outside the ActivationState values used here and means that there is nothing to
        // toggle.
        if (row.header || !row.managed)
            return -1;
        return int(m_state.activatedFonts().contains(row.title) ? ActivationState::active : ActivationState::inactive);
    case GroupPathsRole:
        // Valid for headers too, since they carry their group's index like the files below them.
        return m_groupPaths.at(row.group);
    case Qt::AccessibleTextRole:
        return accessibleTextOf(row);
    case Qt::AccessibleDescriptionRole:
        if (row.header || m_kind != SidebarItem::Kind::duplicates)
            return {};
        return tr("Its context menu shows it in the file manager, or keeps it as the only active file of its group");
    default:
        return {};
    }
}

Qt::ItemFlags HealthModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !checkIndex(index))
        return Qt::NoItemFlags;
    // Enabled is enough for clicks; rows can be neither selected, edited nor dragged.
    return Qt::ItemIsEnabled;
}

QHash<int, QByteArray> HealthModel::roleNames() const
{
    // Starts from the base class's names so that the standard roles keep theirs.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(PathRole, "path");
    names.insert(DetailRole, "detail");
    names.insert(BadgeRole, "badge");
    return names;
}

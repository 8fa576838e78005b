// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/fontresultmodel.h"

#include "model/fileurl.h"
#include "state/appstate.h"
#include "ui/search/familyfaceloader.h"
#include "ui/search/fontresultpainter.h"
#include "ui/kit/rowtexts.h"

#include <QFileInfo>

// Flattens the found families and their faces into one list of rows, each holding indexes into
// m_families. reload() copies new results and rebuildRows() derives the file lists and rows from
// that copy, so the three lists have to change together; setExpanded() edits the rows in place
// between resets. data() resolves a row through familyAt() and faceAt() and asks the state for
// activation. When a family's sample is not ready, data() sends a request to the loader, whose
// loaded signal returns through sampleLoaded() as a change of that row.
FontResultModel::FontResultModel(AppState& state, FamilyFaceLoader& loader, QObject* parent)
    : StateListModel(state, {ActivationRole, Qt::AccessibleTextRole}, {}, -1, parent)
    , m_loader(loader)
{
    connect(&state, &AppState::fontSearchResultsChanged, this, &FontResultModel::reload);
    connect(&loader, &FamilyFaceLoader::loaded, this, &FontResultModel::sampleLoaded);
    // No reset signals are needed for this first fill, as no view can be attached before the
    // constructor ends.
    m_families = m_state.fontSearchResults().families;
    rebuildRows();
}

void FontResultModel::reload()
{
    beginResetModel();
    m_families = m_state.fontSearchResults().families;
    rebuildRows();
    endResetModel();
}

void FontResultModel::rebuildRows()
{
    m_rows.clear();
    m_paths.clear();
    // Collects the expanded names that are still among the results. Replacing m_expanded with it
    // drops the others, so a family that is missing from one search comes back collapsed in a
    // later one.
    QSet<QString> stillShown;
    for (int f = 0; f < m_families.size(); ++f) {
        const FamilyHit& family = m_families.at(f);
        m_paths.append(family.paths());
        // With family 0 expanded and holding two faces, and family 1 collapsed, the rows become
        // {0,-1}, {0,0}, {0,1}, {1,-1}.
        m_rows.append({f, -1});
        if (m_expanded.contains(family.family)) {
            stillShown.insert(family.family);
            for (int face = 0; face < family.faces.size(); ++face)
                m_rows.append({f, face});
        }
    }
    m_expanded = stillShown;
}

// The rows carry no licence colour, so there is no path to give; the constructor accordingly
// passes -1 where the folder model passes its LicenseColorRole.
QString FontResultModel::licensePath(int) const
{
    return {};
}

int FontResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FontResultModel::familyRowOf(int row) const
{
    // Faces directly follow their family's row, so the nearest row above with a negative face is
    // the family. The row must be in range.
    while (row > 0 && m_rows.at(row).face >= 0)
        --row;
    return row;
}

const FaceRecord& FontResultModel::faceAt(int row) const
{
    const Row& r = m_rows.at(row);
    // A family row's -1 is raised to 0 and gives the family's first face, which requires that the
    // family has one.
    return m_families.at(r.family).faces.at(qMax(0, r.face));
}

bool FontResultModel::isExpanded(int row) const
{
    return m_expanded.contains(familyAt(row).family);
}

void FontResultModel::setExpanded(int row, bool expanded)
{
    row = familyRowOf(row);
    const FamilyHit& family = familyAt(row);
    // Without faces, last would come out smaller than first, a range the begin calls must not get.
    if (expanded == m_expanded.contains(family.family) || family.faces.isEmpty())
        return;
    const int first = row + 1;
    // A family at row 4 with three faces covers rows 5 to 7.
    const int last = row + int(family.faces.size());
    if (expanded) {
        beginInsertRows({}, first, last);
        m_expanded.insert(family.family);
        // Each insert at first pushes the earlier ones down, so going from the last face to face 0
        // leaves them in ascending order.
        for (int face = int(family.faces.size()) - 1; face >= 0; --face)
            m_rows.insert(first, {m_rows.at(row).family, face});
        endInsertRows();
    } else {
        beginRemoveRows({}, first, last);
        m_expanded.remove(family.family);
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
    }
    // The family's row stays in place but now reads as expanded or collapsed, so it is announced
    // separately, once the row change is complete.
    Q_EMIT dataChanged(index(row), index(row), {ExpandedRole, Qt::AccessibleTextRole});
}

QStringList FontResultModel::pathsOf(const QList<int>& rows) const
{
    QStringList paths;
    // Tracks what was added while the list keeps the order: a family selected together with one of
    // its faces gives that file once.
    QSet<QString> seen;
    for (int row : rows) {
        if (row < 0 || row >= m_rows.size())
            continue;
        const QStringList own = kindAt(row) == RowKind::family ? m_paths.at(m_rows.at(row).family)
                                                               : QStringList{faceAt(row).path};
        for (const QString& path : own) {
            if (!seen.contains(path)) {
                seen.insert(path);
                paths.append(path);
            }
        }
    }
    return paths;
}

QString FontResultModel::sourceNameOf(const QString& path) const
{
    for (const FolderSource& source : m_state.sources()) {
        const QString root = FileUrl::normalized(source.path);
        // The added slash keeps a source at /fonts from claiming /fonts-old/a.ttf. A root of "/"
        // already ends in one. The first matching source gives the name.
        if (path.startsWith(root == u'/' ? root : root + u'/'))
            return source.name;
    }
    return {};
}

void FontResultModel::sampleLoaded(const QString& path)
{
    // Goes through all rows, since families may share a sample file and rows move with expansion.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).face < 0 && familyAt(row).samplePath == path)
            Q_EMIT dataChanged(index(row), index(row), {SampleReadyRole});
    }
}

QVariant FontResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !checkIndex(index))
        return {};
    const int row = index.row();
    const FamilyHit& family = familyAt(row);
    const bool isFamily = kindAt(row) == RowKind::family;
    // Kept as a lambda so that the nodes are built just for the activation role.
    const auto nodes = [&] {
        QList<FontNode> list;
        for (const QString& path : pathsOf({row}))
            list.append(FontNode::fromPath(path, false));
        return list;
    };
    switch (role) {
    case Qt::DisplayRole:
        return isFamily ? family.family : faceAt(row).style;
    case KindRole:
        return int(kindAt(row));
    case FamilyRole:
        return family.family;
    case DetailRole:
        return isFamily ? FontResultPainter::familyDetail(family.styles, family.fileCount)
                        : QFileInfo(faceAt(row).path).fileName();
    case Qt::ToolTipRole:
        return isFamily ? QVariant() : QVariant(faceAt(row).path);
    case ActivationRole:
        return int(m_state.activationState(nodes()));
    case ExpandedRole:
        return isFamily && isExpanded(row);
    case SamplePathRole:
        return isFamily ? family.samplePath : QString();
    case SampleReadyRole: {
        if (!isFamily)
            return false;
        // Reading this role has a side effect: each call made before the sample is ready sends a
        // request.
        const bool ready = m_loader.isReady(family.samplePath);
        if (!ready)
            m_loader.request(family.samplePath);
        return ready;
    }
    case PathRole:
        return isFamily ? QString() : faceAt(row).path;
    case PathsRole:
        return pathsOf({row});
    case SourceNameRole:
        return isFamily ? QString() : sourceNameOf(faceAt(row).path);
    case StylesRole:
        return family.styles;
    case FileCountRole:
        return family.fileCount;
    case Qt::AccessibleTextRole: {
        const QString state = RowTexts::stateText(ActivationState(data(index, ActivationRole).toInt()));
        if (isFamily) {
            // Passing all values to one arg() call fills the markers in a single pass, so a "%1"
            // inside a font name stays as it is.
            return tr("%1, %2, %3").arg(family.family, FontResultPainter::familyDetail(family.styles, family.fileCount), state)
                + (isExpanded(row) ? tr(", expanded") : tr(", collapsed"));
        }
        return tr("%1 %2, %3, in %4, %5")
            .arg(family.family, faceAt(row).style, QFileInfo(faceAt(row).path).fileName(),
                 sourceNameOf(faceAt(row).path), state);
    }
    default:
        return {};
    }
}

Qt::ItemFlags FontResultModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !checkIndex(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

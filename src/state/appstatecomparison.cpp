// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison: which fonts are compared, in which order.
#include "state/appstate.h"

#include "model/fontcollection.h"
#include "persistence/persistenceservice.h"

bool AppState::isComparisonSelected() const
{
    // No selection at all counts as not selected.
    return m_sidebarSelection && m_sidebarSelection->isComparison();
}

// The other editing methods here build a new list and pass it in, so saving and signalling happen
// in one place. An equal list does neither. The member is set before the signals, so listeners
// read the new order.
void AppState::setComparison(const QList<QString>& paths)
{
    if (paths == m_comparison)
        return;
    m_comparison = paths;
    m_persistenceService->saveComparison(m_comparison);
    Q_EMIT comparisonChanged();
    Q_EMIT changed();
    // The sidebar entry goes with the last font; its pane must not stay behind.
    if (m_comparison.isEmpty() && isComparisonSelected())
        selectFirstSource();
}

qsizetype AppState::addToComparison(const QList<FontNode>& nodes)
{
    QList<QString> paths = m_comparison;
    for (const FontNode& node : nodes) {
        // Checked against the growing list, so repeats within nodes are dropped too: adding b, c,
        // c to a, b returns 1.
        if (node.isFont() && !paths.contains(node.id()))
            paths.append(node.id());
    }
    // Must be taken before setComparison() replaces m_comparison.
    const qsizetype added = paths.size() - m_comparison.size();
    setComparison(paths);
    return added;
}

void AppState::removeFromComparison(const QString& path)
{
    QList<QString> paths = m_comparison;
    if (paths.removeAll(path) > 0)
        setComparison(paths);
}

void AppState::moveInComparison(qsizetype from, qsizetype to)
{
    // With no entries the upper bound below would be -1, which is no valid range for qBound.
    if (m_comparison.isEmpty())
        return;
    from = qBound<qsizetype>(0, from, m_comparison.size() - 1);
    // Positions out of range are clamped, and the target is the final index: in a, b, c, moving 0
    // to 9 gives b, c, a.
    to = qBound<qsizetype>(0, to, m_comparison.size() - 1);
    if (from == to)
        return;
    QList<QString> paths = m_comparison;
    paths.move(from, to);
    setComparison(paths);
}

void AppState::clearComparison()
{
    setComparison({});
}

void AppState::openComparedFont(const QString& path)
{
    // A path that is no longer compared is ignored.
    if (m_comparison.contains(path))
        navigateToMember(CollectionMember{path, false});
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/activefontcounts.h"

#include "scanning/filesystemservice.h"

// Counts the activated fonts in each folder; rebuild() starts afresh and passes every path to
// add(), which applies a signed change.
void ActiveFontCounts::rebuild(const FileSystemService& scan, const QSet<QString>& activated)
{
    m_counts.clear();
    for (const QString& path : activated)
        add(scan, path, 1);
}

void ActiveFontCounts::add(const FileSystemService& scan, const QString& fontPath, int delta)
{
    for (const QString& folder : scan.foldersHoldingFont(fontPath)) {
        qsizetype& count = m_counts[folder];
        count += delta;
        // Folders reaching zero are dropped, so stored counts stay positive.
        if (count <= 0)
            m_counts.remove(folder);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class FileSystemService;

// How many activated fonts lie below each scanned folder, kept current as fonts are
// activated and deactivated, so that a row asking for its folder's state costs a lookup
// rather than a walk over every font below it.
//
// Counts what FileSystemService::allFontsCache() lists: a font counts for the folders
// of FileSystemService::foldersHoldingFont(). An activated path the scan did not show
// as a font counts nowhere. The counts belong to one scan: rebuild() when the scanner
// is replaced.
class ActiveFontCounts final
{
public:
    void rebuild(const FileSystemService& scan, const QSet<QString>& activated);
    // A font that just joined (delta +1) or left (delta -1) the activated fonts. Only
    // real changes of membership may be passed.
    void add(const FileSystemService& scan, const QString& fontPath, int delta);
    qsizetype activeUnder(const QString& folderPath) const { return m_counts.value(folderPath); }

private:
    QHash<QString, qsizetype> m_counts;
};

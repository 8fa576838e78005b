// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where a font's entry goes in the font folder, derived from the font's path alone so
// that the folder needs no index to find it.
namespace FontLinkName {

// Which of `bucketCount` folders holds the entry: from a hash of the whole path.
int bucketOf(const QString& fontPath, int bucketCount);
// The entry's file name: 16 hex digits of a hash of the whole path, "-" and the file's
// base name with control characters replaced, shortened on a character boundary
// (keeping a short extension) to fit NAME_MAX bytes.
QString entryName(const QString& fontPath);

} // namespace FontLinkName

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The three ways of making an entry for a font file in the font folder, each at one
// path that must not exist yet. Each returns 0 or the errno of the step that failed and
// leaves nothing behind on failure.
namespace FontEntry {

// The attribute that marks a clone as ours; its value is the font's path.
inline constexpr char sourceAttribute[] = "user.quillery.source";

// A hard link to the open file itself, not to whatever the path names by now.
int makeHardLink(int sourceFd, const QByteArray& sourcePath, const QByteArray& target);
// A reflink clone of the open file carrying sourceAttribute; EOPNOTSUPP, EXDEV or EINVAL
// where the file system cannot share the data.
int makeClone(int sourceFd, const QByteArray& sourcePath, const QByteArray& target);
int makeSymbolicLink(const QByteArray& sourcePath, const QByteArray& target);

// The target of a symbolic link, with 0 or the errno in *error.
QByteArray readSymbolicLink(const QByteArray& linkPath, int* error);

// The font path a clone of ours names, read without following a symbolic link; empty
// when there is no mark.
QByteArray sourceMark(const QByteArray& entryPath);

} // namespace FontEntry

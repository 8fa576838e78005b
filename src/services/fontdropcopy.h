// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// Copying or moving dropped font files and folders into a library folder, one item at
// a time, never overwriting: a name that is taken gets a number ("Serif (2).ttf",
// "Sans (2)"), also when another program takes it during the copy.
//
// Nothing half-copied is ever seen under the final name: a file is copied under a
// hidden temporary name in the target folder, synced to the disk and only then renamed
// (without replacing anything) to its final name; a folder is filled under a hidden
// temporary name and renamed the same way at the end. A move within one file system is
// a rename; across file systems it is a copy as above, and the original is removed only
// once the copy is whole on the disk, its name included (the folder synced too). On failure the temporary copy is removed and the
// original stays.
//
// A QSaveFile would replace a file that took the name meanwhile, which is the one
// thing a drop must not do; hence the rename here, which refuses to replace.
//
// Loose files that are not fonts are refused; a dropped folder is copied whole (with
// its licence texts and the like). Symbolic links inside a dropped folder are not
// copied. Blocking: for a background thread.
namespace FontDropCopy {

struct Outcome
{
    // The path the item now has in the target folder; empty when it failed.
    QString made;
    // Why it failed, in one phrase ("No space left on device"); empty on success.
    QString problem;
};

Outcome dropInto(const QString& item, const QString& folder, bool move);

// Moves item (a file or folder) to exactly to, which must be free: never replaces and
// never picks another name (fails with "File exists"). Across file systems it copies
// as dropInto() does, and removes the original once the copy is whole.
Outcome moveTo(const QString& item, const QString& to);

// The name in folder that nothing has yet: name itself, or the stem with " (2)",
// " (3)"... before the extension (folders have no extension).
QString freeName(const QString& folder, const QString& name, bool isDirectory);

} // namespace FontDropCopy

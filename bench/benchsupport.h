// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>
#include <QString>

#include <cstdio>

class FaceIndex;
struct FontFileRead;

namespace Bench {

// Checks a benchmark's command line: between minimum and maximum arguments after the
// program's name, none of them asking for help, the first an existing folder. Returns
// that folder as an absolute path; otherwise prints the usage line (after "Not a folder:
// X" when that was the fault) to standard error and returns an empty string.
QString folderArgument(int argc, char** argv, int minimum, int maximum, const char* usage);

// Every font file below folder (by extension), sorted by path.
QStringList fontFilesUnder(const QString& folder);

// The median of the samples (the mean of the middle two for an even count).
double median(QList<double> samples);
// Resident set size of this process in bytes, from /proc/self/statm.
qint64 residentBytes();
// Prints "name: value" on standard output.
void print(const char* name, double value, int decimals = 2);
void print(const char* name, qint64 value);

// The floor under activating paths: one plain symbolic link per path in directory,
// then one forced rebuild of its fontconfig cache. Milliseconds, or -1 on failure.
double symlinkBaselineMs(const QStringList& paths, const QString& directory);

// Points the cache, data and configuration folders below folder and asks for the
// offscreen platform: call before the application object exists. What an application
// state writes there (the face index, its list of unreadable fonts) then stays out of
// the user's own folders, and runs of other benchmarks do not share it.
void useHomeIn(const QString& folder);

// The faces of the files that can be read, in order.
QList<FontFileRead> readFaces(const QStringList& files);
// Grows index by count faces made from the real reads: the same facts (coverage,
// languages, features, flags) under made-up family names, families of one to eight
// styles, at paths below root that do not exist. The same every run.
void addSyntheticFaces(FaceIndex& index, const QList<FontFileRead>& real, qint64 count, const QString& root);

} // namespace Bench

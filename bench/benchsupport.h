// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>
#include <QString>

#include <cstdio>

namespace Bench {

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

} // namespace Bench

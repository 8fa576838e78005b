// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>

// One subcommand of quillery-snapshot: quillery-snapshot NAME ARGS... renders one pane
// offscreen into a PNG. Each pane's command lives in its own snapshot<pane>.cpp and has
// one line in the table of snapshotcommands.cpp.
struct SnapshotCommand
{
    const char* name;
    const char* usage;   // the arguments after the name
    // Runs with the arguments after the name, a QApplication existing; returns the exit
    // status and prints its own one-line failure.
    int (*run)(const QStringList& arguments);
};

const QList<SnapshotCommand>& snapshotCommands();

// The commands.
int snapshotIcons(const QStringList& arguments);
int snapshotPreview(const QStringList& arguments);
int snapshotSidebar(const QStringList& arguments);
int snapshotCollection(const QStringList& arguments);
int snapshotSmartCollection(const QStringList& arguments);
int snapshotSearch(const QStringList& arguments);
int snapshotBrowser(const QStringList& arguments);
int snapshotWindow(const QStringList& arguments);
int snapshotCompare(const QStringList& arguments);
int snapshotWaterfall(const QStringList& arguments);
int snapshotGlyphs(const QStringList& arguments);
int snapshotHealth(const QStringList& arguments);

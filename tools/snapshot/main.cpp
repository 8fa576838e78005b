// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-snapshot COMMAND ARGS...: renders one pane of the interface offscreen from
// real files into a PNG, for the README and for looking at a change without a display.
#include "snapshotcommand.h"
#include "snapshotsupport.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

void printUsage()
{
    std::fprintf(stderr, "usage:\n");
    for (const SnapshotCommand& command : snapshotCommands())
        std::fprintf(stderr, "  quillery-snapshot %s %s\n", command.name, command.usage);
}

} // namespace

int main(int argc, char* argv[])
{
    // No display is needed, and the picture's pixel ratio is chosen here: both are read
    // when the application starts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0)
            qputenv("QT_SCALE_FACTOR", argv[i + 1]);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillery"));

    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        printUsage();
        return 2;
    }
    for (const SnapshotCommand& command : snapshotCommands()) {
        if (arguments.constFirst() == QLatin1String(command.name))
            return command.run(arguments.mid(1));
    }
    Snapshot::fail(QStringLiteral("unknown command ") + arguments.constFirst());
    printUsage();
    return 2;
}

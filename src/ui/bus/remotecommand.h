// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The commands that talk to the running Quillery over the session bus:
//
//   quillery activate PATH…      quillery deactivate PATH…    quillery status PATH…
//   quillery list --active       quillery find TEXT           quillery activate-for DOCUMENT…
//
// Relative paths are taken from workingDirectory. When no Quillery answers on the bus,
// one is started without a window (it ends by itself once idle, unless its window was
// opened meanwhile). Results go to standard output; failures, one line each, to
// standard error. Exit status 0 on success, 1 when anything failed, 2 for a command
// used wrongly.
namespace RemoteCommand {

// Whether the arguments (program name first) ask for one of the commands.
bool isCommand(const QStringList& arguments);

// Runs the command; needs an application object. program is what to start when no
// instance runs.
int run(const QStringList& arguments, const QString& workingDirectory, const QString& program);

} // namespace RemoteCommand

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for: `quillery [--background] [FOLDER…]`, `--help` or
// `--version`. The commands that talk to a running instance are RemoteCommand's.
// Folders may be given as paths (relative ones against workingDirectory) or as file
// URLs; each comes back as an absolute path. An argument that names no existing folder
// is rejected (listed in rejected, in order) and the others still count.
struct CommandLineOptions
{
    enum class Action { start, showHelp, showVersion, fail };

    Action action = Action::start;
    // --background: no window until one is asked for, and an end once idle.
    bool background = false;
    QStringList folders;
    QStringList rejected;
    // For fail: the one-line reason ("Unknown option 'x'.").
    QString error;
    // Options the parser did not know. The first parse happens before the toolkit has
    // taken its own options (-platform, -style ...) out, so these may still be valid.
    QStringList unknownOptions;

    static CommandLineOptions parse(const QStringList& arguments, const QString& workingDirectory);
    // Whether every unknown option is one the toolkit takes for itself, so the verdict
    // must wait until it has taken them out.
    bool onlyToolkitOptionsUnknown() const;
    // The usage text for --help. Needs an application object for the program's name.
    static QString helpText();
    static QString versionText();
};

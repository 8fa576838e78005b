// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/commandlineoptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Turns the command line into a value that says what to do, which folders to add and which
// arguments were rejected. Parsing and the help text both set up their parser through describe(),
// so the options accepted and the options documented stay the same. parse() settles failure, help
// and version first and looks at the folders only for a plain start. After a failure,
// onlyToolkitOptionsUnknown() tells whether the unknown options could still turn out to be valid.
void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine", "Browse font folders and activate their fonts for every application.\n\n"
                       "Commands, answered by the running Quillery:\n"
                       "  quillery activate PATH…        activate fonts and folders of fonts\n"
                       "  quillery deactivate PATH…      deactivate them\n"
                       "  quillery status PATH…          say whether they are active\n"
                       "  quillery list --active         list the active fonts\n"
                       "  quillery find TEXT             list the faces whose names contain TEXT\n"
                       "  quillery activate-for DOCUMENT…  activate the fonts a document uses"));
    // "-platform xcb" is one option for the toolkit; reading it as -p -l -a ... would
    // report eight unknown letters instead of one name.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // This also defines help-all, which parse() asks for by name.
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("background"),
        QCoreApplication::translate("CommandLine", "Start without a window, for the session bus; "
                                                   "end when idle unless a window was opened.")));
    parser.addPositionalArgument(
        QStringLiteral("FOLDER"),
        QCoreApplication::translate("CommandLine", "A folder of fonts to add as a source."),
        QStringLiteral("[FOLDER…]"));
}

// Returns an empty string when the argument yields no local path, which parse() treats as a
// rejection. Whether the folder exists is not checked here. With /data/docs as the working
// directory, "../Fonts" becomes "/data/Fonts".
QString absoluteFolder(const QString& argument, const QString& workingDirectory)
{
    QString path = argument;
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(argument);
        if (!url.isLocalFile())
            return {};
        path = url.toLocalFile();
    }
    if (path.isEmpty())
        return {};
    // cleanPath folds "a/../b" and a trailing slash, so "Fonts/" and "Fonts" are one source.
    return QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(path));
}

} // namespace

CommandLineOptions CommandLineOptions::parse(const QStringList& arguments, const QString& workingDirectory)
{
    CommandLineOptions options;
    QCommandLineParser parser;
    describe(parser);
    // QCommandLineParser::parse() reports errors to its caller, where process() would print them
    // and end the program.
    if (!parser.parse(arguments)) {
        options.action = Action::fail;
        options.error = parser.errorText();
        options.unknownOptions = parser.unknownOptionNames();
    }
    // Asked even after a failed parse, so help and version win over an error: "--bogus --help"
    // ends as showHelp, with error and unknownOptions still filled in.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        options.action = Action::showHelp;
    else if (parser.isSet(QStringLiteral("version")))
        options.action = Action::showVersion;
    // For everything but a start, background, folders and rejected keep their defaults.
    if (options.action != Action::start)
        return options;
    options.background = parser.isSet(QStringLiteral("background"));
    for (const QString& argument : parser.positionalArguments()) {
        const QString path = absoluteFolder(argument, workingDirectory);
        // A file or a missing path is rejected too. The rejected list keeps the argument as it was
        // typed, not the absolute path made from it.
        if (!path.isEmpty() && QFileInfo(path).isDir())
            options.folders.append(path);
        else
            options.rejected.append(argument);
    }
    return options;
}

bool CommandLineOptions::onlyToolkitOptionsUnknown() const
{
    // What QGuiApplication, QApplication and the X11 platform read from the command line.
    static const QStringList toolkit{
        QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowtitle"),
        QStringLiteral("qwindowicon"), QStringLiteral("reverse"), QStringLiteral("session"),
        QStringLiteral("style"), QStringLiteral("stylesheet"), QStringLiteral("widgetcount"),
        QStringLiteral("testability"), QStringLiteral("qmljsdebugger"), QStringLiteral("nograb"),
        QStringLiteral("dograb"), QStringLiteral("display"), QStringLiteral("geometry"),
        QStringLiteral("title"), QStringLiteral("name"), QStringLiteral("icon"), QStringLiteral("sync"),
        QStringLiteral("visual"), QStringLiteral("ncols"), QStringLiteral("cmap")};
    // With an empty list the loop below would run zero times and the result would be true, even
    // for a failure of another kind such as a value given to --background.
    if (unknownOptions.isEmpty())
        return false;
    // One foreign name settles it: "platform" with "bogus" gives false.
    for (const QString& name : unknownOptions) {
        if (!toolkit.contains(name))
            return false;
    }
    return true;
}

// The text comes from the option definitions alone, so a fresh parser that has parsed nothing is
// enough.
QString CommandLineOptions::helpText()
{
    QCommandLineParser parser;
    describe(parser);
    return parser.helpText();
}

QString CommandLineOptions::versionText()
{
    return QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/commandlineoptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using Action = CommandLineOptions::Action;

// Runs command lines through CommandLineOptions::parse and checks what comes out, one table of
// rows for folder arguments and one for options. Each _data method fills the rows that the test of
// the same name fetches by column name, so the two must agree on names and types. The rows share
// one temporary folder tree, built once before them, which also serves as the working folder
// handed to parse.
class CommandLineOptionsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(temp.isValid());
        QVERIFY(QDir(temp.path()).mkpath(QStringLiteral("Fonts/Sans")));
        QVERIFY(QDir(temp.path()).mkpath(QStringLiteral("Other fonts")));
        // Opening for writing is enough to create the file, and it stays empty. The row for a font
        // file needs a path that exists but is no folder.
        QFile file(temp.filePath(QStringLiteral("Fonts/Sans/Regular.ttf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    void folders_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("rejected");
        const QString root = temp.path();
        const QString fonts = root + QStringLiteral("/Fonts");
        const QString sans = root + QStringLiteral("/Fonts/Sans");
        QTest::newRow("no arguments") << QStringList{} << QStringList{} << QStringList{};
        // Accepted folders come out absolute: "Fonts" becomes the temporary root plus "/Fonts".
        QTest::newRow("relative path against the working folder")
            << QStringList{QStringLiteral("Fonts")} << QStringList{fonts} << QStringList{};
        QTest::newRow("trailing slash and dot-dot fold away")
            << QStringList{QStringLiteral("Fonts/Sans/../")} << QStringList{fonts} << QStringList{};
        QTest::newRow("absolute path, in order")
            << QStringList{sans, fonts} << QStringList{sans, fonts} << QStringList{};
        // The folder name holds a space, so the URL has to turn back into exactly that local path.
        QTest::newRow("file URL from a file manager")
            << QStringList{QUrl::fromLocalFile(root + QStringLiteral("/Other fonts")).toString()}
            << QStringList{root + QStringLiteral("/Other fonts")} << QStringList{};
        // A rejected argument keeps the spelling it was given, while accepted folders are made
        // absolute. The action is still start.
        QTest::newRow("missing folder is rejected, the rest still count")
            << QStringList{QStringLiteral("Nowhere"), QStringLiteral("Fonts")} << QStringList{fonts}
            << QStringList{QStringLiteral("Nowhere")};
        QTest::newRow("a font file is not a folder")
            << QStringList{QStringLiteral("Fonts/Sans/Regular.ttf")} << QStringList{}
            << QStringList{QStringLiteral("Fonts/Sans/Regular.ttf")};
        // The scheme is file, but the host "elsewhere" makes it no local path.
        QTest::newRow("remote URL is rejected")
            << QStringList{QStringLiteral("file://elsewhere/share")} << QStringList{}
            << QStringList{QStringLiteral("file://elsewhere/share")};
        // The "--" itself lands in neither list.
        QTest::newRow("dash-dash ends the options")
            << QStringList{QStringLiteral("--"), QStringLiteral("Fonts")} << QStringList{fonts} << QStringList{};
    }

    void folders()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, rejected);
        // The first entry takes the place of the program name, so parsing starts after it. Passing
        // the working folder in spares the test from changing that of the process.
        const CommandLineOptions options =
            CommandLineOptions::parse(QStringList{QStringLiteral("quillery")} + arguments, temp.path());
        QCOMPARE(options.action, Action::start);
        QCOMPARE(options.folders, folders);
        QCOMPARE(options.rejected, rejected);
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("unknown");
        QTest::addColumn<bool>("toolkitOnly");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << Action::showHelp << QStringList{} << false;
        // The folder is given but must not be reported, since the test expects no folders for any
        // row here.
        QTest::newRow("-h with a folder") << QStringList{QStringLiteral("Fonts"), QStringLiteral("-h")}
                                          << Action::showHelp << QStringList{} << false;
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << Action::showVersion << QStringList{} << false;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << Action::fail
                                        << QStringList{QStringLiteral("bogus")} << false;
        // The single dash does not split "platform" into letters, and its value "xcb" is not
        // listed as unknown.
        QTest::newRow("toolkit option is one name")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")} << Action::fail
            << QStringList{QStringLiteral("platform")} << true;
        // One unknown name outside the toolkit's, "bogus", is enough to make toolkitOnly false.
        // The names keep the order of the command line.
        QTest::newRow("toolkit option among others")
            << QStringList{QStringLiteral("-style"), QStringLiteral("x"), QStringLiteral("--bogus")} << Action::fail
            << QStringList{QStringLiteral("style"), QStringLiteral("bogus")} << false;
        // Help decides the action, yet "style" is still recorded as unknown.
        QTest::newRow("help wins over an unknown option")
            << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--help")}
            << Action::showHelp << QStringList{QStringLiteral("style")} << true;
    }

    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QStringList, unknown);
        QFETCH(bool, toolkitOnly);
        const CommandLineOptions options =
            CommandLineOptions::parse(QStringList{QStringLiteral("quillery")} + arguments, temp.path());
        QCOMPARE(options.action, action);
        QCOMPARE(options.unknownOptions, unknown);
        // With nothing unknown this is false, as the --help and --version rows expect.
        QCOMPARE(options.onlyToolkitOptionsUnknown(), toolkitOnly);
        // The guard also keeps first() off an empty list, because each failing row names at least
        // one unknown option.
        if (action == Action::fail)
            QVERIFY(options.error.contains(unknown.first()));
        QVERIFY(options.folders.isEmpty());
    }

    void helpNamesTheProgramAndTheFolders()
    {
        const QString help = CommandLineOptions::helpText();
        QVERIFY(help.contains(QStringLiteral("[FOLDER…]")));
        QVERIFY(help.contains(QStringLiteral("--version")));
        // The usage line must not show this placeholder where the program's name belongs.
        QVERIFY(!help.contains(QStringLiteral("<executable_name>")));
    }
};

QTEST_GUILESS_MAIN(CommandLineOptionsTest)
#include "commandlineoptionstest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The real quillery binary on a real X server (Xvfb, started by the test's wrapper), with
// its own home and XDG folders: the stored library comes back, the restored fonts reach
// another fontconfig client, a second start hands over and ends, and closing the window
// ends the application cleanly.
#include "model/fontnode.h"
#include "persistence/persistenceservice.h"
#include "isolatedenvironment.h"
#include "testfonts.h"
#include "x11probe.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Generous for a loaded two-core machine: a failing check still ends, and a passing one
// is never slowed by them.
constexpr int startTimeoutMs = 120000;
constexpr int changeTimeoutMs = 60000;

QString describe(const QProcess& process)
{
    switch (process.state()) {
    case QProcess::NotRunning:
        if (process.error() == QProcess::FailedToStart)
            return QStringLiteral("failed to start: ") + process.errorString();
        return QStringLiteral("ended with %1 %2").arg(process.exitStatus() == QProcess::CrashExit
                                                         ? QStringLiteral("a crash, status") : QStringLiteral("status"),
                                                     QString::number(process.exitCode()));
    case QProcess::Starting:
        return QStringLiteral("still starting");
    case QProcess::Running:
        break;
    }
    return QStringLiteral("running as process %1").arg(process.processId());
}

} // namespace

class WindowEndToEndTest : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;
    QProcess app;
    // Everything the application printed, kept as it arrives so a failure can show it
    // and the last check can still read it all.
    QByteArray appOutput;
    QByteArray appErrors;
    std::uint32_t window = 0;
    QStringList activated;

    QString path(const QString& relative) const { return temp.filePath(relative); }
    QString linkFolder() const { return path(QStringLiteral("data/fonts/Quillery")); }
    PersistenceService store() const
    {
        return PersistenceService(path(QStringLiteral("data/Quillery")),
                                  std::make_shared<QSettings>(path(QStringLiteral("config/Quillery/Quillery.conf")),
                                                              QSettings::IniFormat));
    }

    QProcessEnvironment environment() const { return isolatedEnvironment(temp.path()); }

    // The application's state and output, for a failure message.
    QByteArray appReport()
    {
        appOutput += app.readAllStandardOutput();
        appErrors += app.readAllStandardError();
        return QStringLiteral("quillery %1; stdout: %2; stderr: %3")
            .arg(describe(app),
                 appOutput.isEmpty() ? QStringLiteral("(empty)") : QString::fromLocal8Bit(appOutput),
                 appErrors.isEmpty() ? QStringLiteral("(empty)") : QString::fromLocal8Bit(appErrors))
            .toLocal8Bit();
    }

    QByteArray windowReport()
    {
        return appReport() + "; X: " + X11Probe::lastProblem().toLocal8Bit();
    }

    void start(QProcess& process, const QStringList& arguments) const
    {
        process.setProcessEnvironment(environment());
        process.setProgram(QStringLiteral(QUILLERY_BINARY));
        process.setArguments(arguments);
        process.start();
    }

    // The entries the activation made for other applications: hard links, clones or
    // symbolic links, whichever the file system allowed.
    int entryCount() const
    {
        int count = 0;
        QDirIterator it(linkFolder(), QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            count += FontNode::hasFontExtension(it.filePath()) ? 1 : 0;
        }
        return count;
    }

    QStringList fcListFiles() const
    {
        QProcess fcList;
        fcList.setProcessEnvironment(environment());
        fcList.start(QStringLiteral("fc-list"), {QStringLiteral("--format"), QStringLiteral("%{file}\\n")});
        if (!fcList.waitForFinished(60000))
            return {};
        return QString::fromUtf8(fcList.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server (the test runs under xvfb-run)");
        for (const char* tool : {"xwininfo", "xprop", "fc-list"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
        }
        for (const QString& font : {TestFonts::dejaVuSans(), TestFonts::dejaVuSerif(), TestFonts::cantarell()}) {
            if (!TestFonts::available(font))
                QSKIP(qPrintable(QStringLiteral("missing test font ") + font));
        }
        QVERIFY(temp.isValid());
        for (const char* folder : {"home", "data", "config", "cache", "library/Sans", "library/Serif", "more"})
            QVERIFY(QDir().mkpath(path(QString::fromLatin1(folder))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("runtime"))));
        QVERIFY(QFile::setPermissions(path(QStringLiteral("runtime")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // An earlier run's stored library: one source and two of its three fonts active,
        // under names no system font has.
        activated << TestFonts::copyInto(TestFonts::dejaVuSans(), path(QStringLiteral("library/Sans")), QStringLiteral("E2E-Sans.ttf"))
                  << TestFonts::copyInto(TestFonts::dejaVuSerif(), path(QStringLiteral("library/Serif")), QStringLiteral("E2E-Serif.ttf"));
        QVERIFY(!TestFonts::copyInto(TestFonts::cantarell(), path(QStringLiteral("library/Sans")), QStringLiteral("E2E-Other.otf")).isEmpty());
        QVERIFY(!TestFonts::copyInto(TestFonts::cantarell(), path(QStringLiteral("more")), QStringLiteral("E2E-More.otf")).isEmpty());
        activated.sort();
        const PersistenceService stored = store();
        stored.saveSources({{QUuid::createUuid(), path(QStringLiteral("library")), QStringLiteral("library")}});
        stored.saveActivatedFonts(QSet<QString>(activated.cbegin(), activated.cend()));
    }

    void theWindowMapsWithTheApplicationName()
    {
        start(app, {});
        QVERIFY2(app.waitForStarted(startTimeoutMs), appReport().constData());
        // Stops looking as soon as the application has ended: the report says why.
        QTRY_VERIFY2_WITH_TIMEOUT((window = X11Probe::findWindow(QStringLiteral("Quillery"))) != 0
                                      || app.state() == QProcess::NotRunning,
                                  windowReport().constData(), startTimeoutMs);
        QVERIFY2(window, windowReport().constData());
        QTRY_VERIFY2_WITH_TIMEOUT(X11Probe::mapState(window) == QStringLiteral("IsViewable"), windowReport().constData(),
                                  changeTimeoutMs);
        QCOMPARE(X11Probe::property(window, QStringLiteral("_NET_WM_NAME")), QStringLiteral("\"Quillery\""));
        // The class the desktop entry's StartupWMClass names.
        QCOMPARE(X11Probe::property(window, QStringLiteral("WM_CLASS")), QStringLiteral("\"quillery\", \"Quillery\""));
    }

    void theStoredFontsAreActiveForOtherApplications()
    {
        QVERIFY(window);
        QTRY_VERIFY2_WITH_TIMEOUT(entryCount() == 2,
                                  (QByteArray::number(entryCount()) + " entries; " + appReport()).constData(),
                                  startTimeoutMs);
        const QStringList listed = fcListFiles();
        int seen = 0;
        for (const QString& file : listed)
            seen += file.startsWith(linkFolder()) ? 1 : 0;
        QCOMPARE(seen, 2);
    }

    void aSecondStartRaisesTheFirstAndEnds()
    {
        QVERIFY(window);
        const std::uint32_t cover = X11Probe::createCover(1600, 1000);
        QVERIFY(cover);
        QTRY_VERIFY_WITH_TIMEOUT(X11Probe::stackingOrder().indexOf(cover) > X11Probe::stackingOrder().indexOf(window),
                                 changeTimeoutMs);

        QProcess second;
        start(second, {path(QStringLiteral("more")), path(QStringLiteral("nowhere"))});
        const bool ended = second.waitForFinished(startTimeoutMs);
        const QByteArray secondReport = QStringLiteral("second start %1; stdout: %2; stderr: %3; first: ")
                                            .arg(describe(second), QString::fromLocal8Bit(second.peek(4096)),
                                                 QString::fromLocal8Bit(second.readAllStandardError()))
                                            .toLocal8Bit()
                                        + appReport();
        QVERIFY2(ended, secondReport.constData());
        QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0, secondReport.constData());
        // The bad argument is reported by the start that was given it.
        QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()).trimmed(),
                 QStringLiteral("Not a folder: ") + path(QStringLiteral("nowhere")));

        QTRY_VERIFY2_WITH_TIMEOUT(X11Probe::stackingOrder().indexOf(window) > X11Probe::stackingOrder().indexOf(cover),
                                  appReport().constData(), changeTimeoutMs);
        QTRY_VERIFY2_WITH_TIMEOUT(store().loadSources().size() == 2, appReport().constData(), changeTimeoutMs);
        QCOMPARE(store().loadSources().at(1).path, path(QStringLiteral("more")));
        X11Probe::destroyWindow(cover);
        QVERIFY2(app.state() == QProcess::Running, appReport().constData());
    }

    void closingTheWindowEndsTheApplication()
    {
        QVERIFY(window);
        QVERIFY(X11Probe::requestClose(window));
        QVERIFY2(app.waitForFinished(changeTimeoutMs), appReport().constData());
        QVERIFY2(app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0, appReport().constData());
        // Printed nothing: no failure happened.
        appReport();
        QCOMPARE(QString::fromUtf8(appOutput), QString());
        // The window's size came back from the settings at the next start's request.
        QSettings settings(path(QStringLiteral("config/Quillery/Quillery.conf")), QSettings::IniFormat);
        QVERIFY(settings.contains(QStringLiteral("window/geometry")));
        // Nothing is undone at exit: the fonts stay active.
        QCOMPARE(entryCount(), 2);
    }

    void cleanupTestCase()
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
    }
};

QTEST_GUILESS_MAIN(WindowEndToEndTest)
#include "windowendtoendtest.moc"

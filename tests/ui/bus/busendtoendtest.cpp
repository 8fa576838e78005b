// SPDX-License-Identifier: GPL-3.0-or-later
// The real quillery binary on a session bus of its own (dbus-run-session) and a real X
// server (Xvfb): the commands start an instance without a window that ends again, act
// through the bus interface and report failures one line each; bad calls get errors
// with the same texts; a second start still hands its folders over.
#include "isolatedenvironment.h"
#include "testfonts.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// The name is also the sign of life: running() asks whether it has an owner, and endInstance()
// finds the process to stop through it.
const QString service = QStringLiteral("org.quillery.Quillery");
const QString objectPath = QStringLiteral("/org/quillery/Quillery1");
const QString interfaceName = QStringLiteral("org.quillery.Quillery1");
// Upper bound in milliseconds for one command, one bus call or one wait. The waits poll and go on
// as soon as their condition holds, so a large value costs time only on failure.
constexpr int timeoutMs = 60000;

// What one finished command left behind; quillery() fills it and the tests compare it.
struct Run
{
    // The exit code after a normal end, -2 after a crash, and -1 when the command did not start or
    // did not finish in time. No test expects a negative value, so both cases fail the comparison.
    int status = -1;
    // Lines without their line breaks. Empty lines are dropped here and in err, so the tests
    // cannot notice them.
    QStringList out;
    QStringList err;
};

} // namespace

// Receives the bus signal. QDBusConnection::connect takes the slot by its signature string, so
// this has to be a QObject with a declared slot.
class ActivationListener : public QObject
{
    Q_OBJECT
public:
    QStringList changed;
public Q_SLOTS:
    // Appends instead of replacing, so the paths of several signals pile up in order of arrival
    // and a path reported twice shows up twice.
    void activationChanged(const QStringList& paths) { changed += paths; }
};

class BusEndToEndTest : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;
    // The bus of the test process itself. The checks work only while the started binary talks to
    // the same bus.
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Full paths of the copied fonts, set once in initTestCase(). Sans and serif share the folder
    // fonts/Sans, mono lies alone in fonts/Mono.
    QString sans, serif, mono;

    // Only joins text, so it also serves for files that are meant to be missing.
    QString path(const QString& relative) const { return temp.filePath(relative); }

    QProcessEnvironment environment() const { return isolatedEnvironment(temp.path()); }

    // Runs one command and blocks until that process ends. An instance it brought up can go on
    // without it, which is why the tests ask running() separately.
    Run quillery(const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        // Relative arguments count from here: "elsewhere" on the command line has to come back as
        // path("elsewhere") in the output.
        process.setWorkingDirectory(temp.path());
        process.start(QStringLiteral(QUILLERY_BINARY), arguments);
        Run run;
        // False also when the binary could not be started. Run then keeps its -1, and the QProcess
        // destructor kills a process that is still going.
        if (!process.waitForFinished(timeoutMs))
            return run;
        // exitCode() means something only after a normal exit, so a crash gets a value of its own.
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        run.out = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        run.err = QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        return run;
    }

    // Sends one blocking call. Each element of arguments becomes one D-Bus argument, so a list of
    // paths has to be wrapped once more, as in {QStringList{...}}. Failures, a timeout included,
    // come back as a message of type ErrorMessage.
    QDBusMessage call(const QString& method, const QVariantList& arguments) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, objectPath, interfaceName, method);
        message.setArguments(arguments);
        return bus.call(message, QDBus::Block, timeoutMs);
    }

    bool running() const { return bus.interface()->isServiceRegistered(service); }

    // Ends the instance this test started, by its process id.
    void endInstance()
    {
        if (!running())
            return;
        // An instance that ended since the check above yields an error reply, which converts to 0.
        // Passing 0 to kill() would signal the whole process group, this test included, hence the
        // test for a positive number.
        const uint pid = bus.interface()->servicePid(service);
        if (pid > 0)
            ::kill(pid_t(pid), SIGTERM);
        // The signal only asks for the end; the name leaves the bus a little later, and the next
        // start must not meet the old owner.
        QTRY_VERIFY_WITH_TIMEOUT(!running(), timeoutMs);
    }

    // Common start of the tests that need fonts. A background instance may have ended by itself
    // since the last test, so each of them calls this first.
    void ensureInstanceWithSource()
    {
        if (!running()) {
            // Listing active fonts brings up an instance without changing any activation.
            const Run started = quillery({QStringLiteral("list"), QStringLiteral("--active")});
            QCOMPARE(started.status, 0);
        }
        QVERIFY(running());
        // Often the folder is a source already, left by an earlier test. The call must succeed
        // then too.
        const QDBusMessage added = call(QStringLiteral("AddSource"), {path(QStringLiteral("fonts"))});
        QVERIFY2(added.type() == QDBusMessage::ReplyMessage, qPrintable(added.errorMessage()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(bus.isConnected());
        // An instance from elsewhere would mix its state into the results, and endInstance() would
        // later stop it.
        QVERIFY(!running());
        for (const char* folder : {"fonts/Sans", "fonts/Mono", "home"})
            QVERIFY(QDir().mkpath(path(QString::fromLatin1(folder))));
        sans = TestFonts::copyInto(TestFonts::dejaVuSans(), path(QStringLiteral("fonts/Sans")), QStringLiteral("DejaVuSans.ttf"));
        serif = TestFonts::copyInto(TestFonts::dejaVuSerif(), path(QStringLiteral("fonts/Sans")), QStringLiteral("DejaVuSerif.ttf"));
        mono = TestFonts::copyInto(TestFonts::dejaVuSansMono(), path(QStringLiteral("fonts/Mono")), QStringLiteral("DejaVuSansMono.ttf"));
        // An empty path stands for a copy that failed; without all three fonts the states expected
        // later would not come about.
        QVERIFY(!sans.isEmpty() && !serif.isEmpty() && !mono.isEmpty());
        // Exists but lies outside fonts, so it can be asked about without being in a source.
        QVERIFY(QDir().mkpath(path(QStringLiteral("elsewhere"))));
    }

    void aCommandStartsAnInstanceThatEndsAgain()
    {
        // The instance is new here: this test runs first and adds no source.
        const Run run = quillery({QStringLiteral("status"), QStringLiteral("elsewhere")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringList{path(QStringLiteral("elsewhere")) + QStringLiteral(": not in any source")});
        // Checked without waiting: the instance must outlive the command that started it.
        QVERIFY(running());
        // Idle, with no window ever opened, it ends by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!running(), timeoutMs);
    }

    void commandsActivateAndReport()
    {
        ensureInstanceWithSource();
        ActivationListener listener;
        // Connected before the first activation, otherwise its signal could pass unheard.
        QVERIFY(bus.connect(service, objectPath, interfaceName, QStringLiteral("ActivationChanged"), &listener,
                            SLOT(activationChanged(QStringList))));

        Run run = quillery({QStringLiteral("activate"), QStringLiteral("fonts/Sans")});
        QCOMPARE(run.err, QStringList());
        QCOMPARE(run.status, 0);
        // One output line per argument, in argument order. Two of the three fonts below fonts are
        // active by now, so the parent is partly active. A path outside the sources is an answer
        // and not a failure, so the exit code stays 0.
        run = quillery({QStringLiteral("status"), QStringLiteral("fonts"), QStringLiteral("fonts/Sans"), mono,
                        QStringLiteral("elsewhere")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, (QStringList{path(QStringLiteral("fonts")) + QStringLiteral(": partly active"),
                                       path(QStringLiteral("fonts/Sans")) + QStringLiteral(": active"),
                                       mono + QStringLiteral(": inactive"),
                                       path(QStringLiteral("elsewhere")) + QStringLiteral(": not in any source")}));
        run = quillery({QStringLiteral("list"), QStringLiteral("--active")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, (QStringList{sans, serif}));
        // The signal is delivered by this process's event loop, which the waiting macro keeps
        // running. Equality also demands that each path was reported just once.
        QTRY_COMPARE_WITH_TIMEOUT(listener.changed, (QStringList{sans, serif}), timeoutMs);

        // A missing path fails in one line; the other path of the call is still done.
        run = quillery({QStringLiteral("deactivate"), serif, QStringLiteral("fonts/Gone.ttf")});
        QCOMPARE(run.status, 1);
        // Comes before the exact comparison so that a surplus of lines is printed in full.
        QVERIFY2(run.err.size() == 1, qPrintable(run.err.join(u'\n')));
        QCOMPARE(run.err, QStringList{QStringLiteral("No such file or folder: ") + path(QStringLiteral("fonts/Gone.ttf"))});
        // Shows that serif really was deactivated next to the missing path. Good answers still go
        // to standard output when another path makes the exit code 1.
        run = quillery({QStringLiteral("status"), serif, QStringLiteral("nowhere")});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QStringList{serif + QStringLiteral(": inactive")});
        QCOMPARE(run.err, QStringList{QStringLiteral("No such file or folder: ") + path(QStringLiteral("nowhere"))});
    }

    void badCallsGetErrors_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("error");   // the error's name
        QTest::addColumn<QString>("message"); // the start of its message
        // The command line accepts the same relative path; over the bus it is refused, since a
        // caller's working directory is unknown there.
        QTest::newRow("relative path") << "Activate" << QVariantList{QStringList{"fonts/Sans"}}
                                       << "org.quillery.Quillery1.Error.Failed" << "Not an absolute path: fonts/Sans";
        QTest::newRow("missing path") << "Deactivate" << QVariantList{QStringList{"/no/such/font.ttf"}}
                                      << "org.quillery.Quillery1.Error.Failed" << "No such file or folder: /no/such/font.ttf";
        // A slash and 4 << 20 = 4194304 letters. Only the start of the message is compared, so how
        // much of the path it repeats is left open.
        QTest::newRow("huge path") << "State" << QVariantList{QStringList{u'/' + QString(4 << 20, u'x')}}
                                   << "org.quillery.Quillery1.Error.Failed" << "Path too long: /xxxx";
        QTest::newRow("too many paths") << "Activate" << QVariantList{QStringList(100001, QStringLiteral("/"))}
                                        << "org.freedesktop.DBus.Error.InvalidArgs" << "Too many paths in one call: 100001";
        // A single string has the signature "s" where the method takes "as". D-Bus looks methods
        // up by name and signature, so the call counts as an unknown method.
        QTest::newRow("a string for a list") << "Activate" << QVariantList{QStringLiteral("/tmp")}
                                             << "org.freedesktop.DBus.Error.UnknownMethod" << "";
        QTest::newRow("a number for a folder") << "AddSource" << QVariantList{42}
                                               << "org.freedesktop.DBus.Error.UnknownMethod" << "";
        // Needs /etc/hostname to be a file on the machine running the test.
        QTest::newRow("a file for a folder") << "AddSource" << QVariantList{QStringLiteral("/etc/hostname")}
                                             << "org.quillery.Quillery1.Error.Failed" << "Not a folder: /etc/hostname";
    }
    void badCallsGetErrors()
    {
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, error);
        QFETCH(QString, message);
        ensureInstanceWithSource();
        const QDBusMessage reply = call(method, arguments);
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), error);
        // The message can quote a path of megabytes, so a failure prints just its first 200
        // characters.
        QVERIFY2(reply.errorMessage().startsWith(message), qPrintable(reply.errorMessage().left(200)));
        // One bad path or one bad call makes one line; several lines are for several failed paths,
        // as in the next test.
        QVERIFY(!reply.errorMessage().contains(u'\n'));
        // A refused call must not take the instance down.
        QVERIFY(running());
    }

    void thousandsOfBadPathsGetALineEach()
    {
        ensureInstanceWithSource();
        QStringList paths;
        for (int i = 0; i < 5000; ++i)
            paths << path(QStringLiteral("fonts/missing%1.ttf").arg(i));
        const QDBusMessage reply = call(QStringLiteral("Activate"), {paths});
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        const QStringList lines = reply.errorMessage().split(u'\n');
        // Nothing is summed up or cut off: 5000 failed paths give 5000 lines. The last line
        // belongs to missing4999.ttf, which also ties the order of lines to the order of paths.
        QCOMPARE(lines.size(), 5000);
        QCOMPARE(lines.last(), QStringLiteral("No such file or folder: ") + paths.last());
    }

    // Calls that arrive together run one after the other, each batch whole: the folder
    // ends all active or all inactive, never half of each.
    void concurrentCallsDoNotInterleave()
    {
        ensureInstanceWithSource();
        QList<QDBusPendingCall> calls;
        // Activate for 0, 2 and 4, Deactivate for 1, 3 and 5. asyncCall() returns without a reply,
        // so all six are sent before the first is waited for.
        for (int i = 0; i < 6; ++i) {
            QDBusMessage message = QDBusMessage::createMethodCall(service, objectPath, interfaceName,
                                                                  i % 2 ? QStringLiteral("Deactivate") : QStringLiteral("Activate"));
            message.setArguments({QStringList{path(QStringLiteral("fonts"))}});
            calls << bus.asyncCall(message, timeoutMs);
        }
        for (QDBusPendingCall& pending : calls) {
            // Every reply has to be in before the state is read, or a batch still running could be
            // caught halfway.
            pending.waitForFinished();
            QVERIFY2(!pending.isError(), qPrintable(pending.error().message()));
        }
        const QDBusMessage states = call(QStringLiteral("State"), {QStringList{path(QStringLiteral("fonts"))}});
        // value(0) turns an error reply into an empty text, which fails the check below instead of
        // reading out of range.
        const QString state = states.arguments().value(0).toStringList().value(0);
        QVERIFY2(state == QLatin1String("active") || state == QLatin1String("inactive"), qPrintable(state));
    }

    void findIsAnsweredOrSaysWhyNot()
    {
        ensureInstanceWithSource();
        const Run run = quillery({QStringLiteral("find"), QStringLiteral("DejaVu")});
        QVERIFY(run.status == 0 || run.status == 1);
        // Exit code and number of error lines must agree: 0 with none, 1 with exactly one. Either
        // outcome is accepted because a search may be impossible where the test runs.
        QVERIFY2(run.err.size() == run.status, qPrintable(run.err.join(u'\n')));
    }

    void usageMistakes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("activate without paths") << QStringList{"activate"};
        QTest::newRow("list without --active") << QStringList{"list"};
        QTest::newRow("find without text") << QStringList{"find"};
    }
    void usageMistakes()
    {
        QFETCH(QStringList, arguments);
        const Run run = quillery(arguments);
        // 2 is kept for wrong usage, apart from the 1 of a command that was understood but failed.
        QCOMPARE(run.status, 2);
        QVERIFY(run.err.value(0).startsWith(QStringLiteral("quillery: ")));
    }

    // The folder hand-over over the local socket still works with an instance that was
    // started for the bus; the window it opens keeps the instance running.
    void aSecondStartHandsOverItsFolders()
    {
        ensureInstanceWithSource();
        QVERIFY(QDir().mkpath(path(QStringLiteral("more"))));
        TestFonts::copyInto(TestFonts::dejaVuSans(), path(QStringLiteral("more")), QStringLiteral("Extra.ttf"));
        // A folder without a command word is an ordinary start; with an instance present it must
        // hand over and exit with 0.
        const Run second = quillery({path(QStringLiteral("more"))});
        QCOMPARE(second.status, 0);
        // Polled because the second process may exit before the instance has taken in the folder.
        // "inactive" means that the font is known through a source but not switched on.
        QTRY_VERIFY_WITH_TIMEOUT(call(QStringLiteral("State"), {QStringList{path(QStringLiteral("more/Extra.ttf"))}})
                                         .arguments().value(0).toStringList() == QStringList{"inactive"},
                                 timeoutMs);
        QTest::qWait(7000); // past the idle time of a background instance
        QVERIFY(running());
        // With its window open this instance would not end on its own as the one in the first test
        // does.
        endInstance();
    }

    // Also runs after a failed test, so no instance is left behind; without one it does nothing.
    void cleanupTestCase() { endInstance(); }
};

// A core application is enough: the windows belong to the started binary, while this process needs
// just an event loop for signals and waits.
QTEST_GUILESS_MAIN(BusEndToEndTest)
#include "busendtoendtest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bus/remotecommand.h"

#include "ui/bus/busface.h"
#include "ui/bus/busnames.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

// Activating thousands of fonts takes a while; the bus's own 25 s is far too short.
constexpr int callTimeoutMs = 30 * 60 * 1000;
// Runs a command line command by calling the instance on the session bus, starting one in the
// background if needed. run() checks the operands before it touches the bus, makes the paths
// absolute, sends one blocking call and prints the reply. Results go to standard output and
// problems to standard error; the exit status is 0 for success, 1 for a failure and 2 for wrong
// usage.
constexpr int startTimeoutMs = 30000;

QString tr(const char* text)
{
    return QCoreApplication::translate("RemoteCommand", text);
}

void print(std::FILE* stream, const QString& line)
{
    // Always UTF-8, whatever the locale, and flushed line by line so that a reader on a pipe sees
    // each line at once.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

int usage(const QString& problem)
{
    print(stderr, QStringLiteral("quillery: ") + problem);
    print(stderr, tr("Try 'quillery --help' for more information."));
    return 2;
}

// Each line of the error's message is one failure.
int failed(const QDBusMessage& reply)
{
    const QStringList lines = reply.errorMessage().split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines)
        print(stderr, line);
    // An error without text still has to tell the user something, so its name is printed instead.
    if (lines.isEmpty())
        print(stderr, reply.errorName());
    return 1;
}

// The instance has its own working directory, so relative paths must be resolved here: "../a.ttf"
// given in /home/x/fonts becomes /home/x/a.ttf. An empty argument stays empty, as it would
// otherwise turn into the working directory itself.
QString absolute(const QString& argument, const QString& workingDirectory)
{
    return argument.isEmpty() ? argument : QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(argument));
}

// Starts one without a window when none is on the bus, and waits until it is.
bool ensureRunning(QDBusConnection& bus, const QString& program)
{
    QDBusConnectionInterface* names = bus.interface();
    if (names->isServiceRegistered(BusNames::service()))
        return true;
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("--background")});
    // Its output is not ours: a command's caller reading our output to its end must not
    // wait for the instance to end.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Detached, so the instance lives on after this command has ended.
    if (!process.startDetached()) {
        print(stderr, tr("Cannot start Quillery: %1").arg(program));
        return false;
    }
    const QDeadlineTimer deadline(startTimeoutMs);
    // The name is claimed after the objects are registered, so once it is there the font manager
    // can be called. It is asked for every 20 ms until the deadline.
    while (!names->isServiceRegistered(BusNames::service())) {
        if (deadline.hasExpired()) {
            print(stderr, tr("Quillery did not come up on the session bus"));
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

QDBusMessage call(QDBusConnection& bus, const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(BusNames::service(), BusNames::path(),
                                                          BusNames::interface(), method);
    message.setArguments(arguments);
    // Blocks until the reply or the timeout; a timeout also comes back as an error message, so
    // callers only check the reply's type.
    return bus.call(message, QDBus::Block, callTimeoutMs);
}

int printStates(QDBusConnection& bus, const QStringList& paths)
{
    const QDBusMessage reply = call(bus, QStringLiteral("State"), {paths});
    if (reply.type() != QDBusMessage::ErrorMessage) {
        const QStringList states = reply.arguments().value(0).toStringList();
        // Bounded by both lists, so a reply shorter than the request is not read past its end.
        for (qsizetype i = 0; i < paths.size() && i < states.size(); ++i)
            print(stdout, paths[i] + QStringLiteral(": ") + states[i]);
        return 0;
    }
    // A single path is where the recursion below stops: its error is final and gets printed.
    if (paths.size() == 1)
        return failed(reply);
    // Some path was refused: the others still get their line, in order.
    int status = 0;
    // With a, bad and c, the call for all three fails, then each is asked alone: a and c print
    // their state, bad prints its failure, and the highest status, 1, is returned.
    for (const QString& path : paths)
        status = qMax(status, printStates(bus, {path}));
    return status;
}

} // namespace

namespace RemoteCommand {

bool isCommand(const QStringList& arguments)
{
    static const QStringList commands{QStringLiteral("activate"), QStringLiteral("deactivate"),
                                      QStringLiteral("status"), QStringLiteral("list"),
                                      QStringLiteral("find"), QStringLiteral("activate-for")};
    // The first argument is the program's own name, so the command is the second one and a bare
    // start is no command.
    return arguments.size() > 1 && commands.contains(arguments[1]);
}

int run(const QStringList& arguments, const QString& workingDirectory, const QString& program)
{
    // Standard error carries the failure lines and nothing else: the toolkit's own
    // warnings (the bus library's at exit, say) are no answer to the user's command.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Critical and fatal messages still get through, since they may be the only sign of why
        // the command died.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            print(stderr, message);
    });
    const QString command = arguments.value(1);
    const QStringList operands = arguments.mid(2);
    // These checks come before the bus is reached, so a mistyped command does not start an
    // instance.
    const bool takesPaths = command != QLatin1String("list") && command != QLatin1String("find");
    if (takesPaths && operands.isEmpty())
        return usage(tr("'%1' needs at least one path").arg(command));
    // The operands must be exactly this one option: a bare "list" is refused as well as one with
    // anything added.
    if (command == QLatin1String("list") && operands != QStringList{QStringLiteral("--active")})
        return usage(tr("'list' takes one option, --active"));
    if (command == QLatin1String("find") && operands.size() != 1)
        return usage(tr("'find' takes one text to look for"));

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        print(stderr, tr("Cannot reach the session bus: %1").arg(bus.lastError().message()));
        return 1;
    }
    if (!ensureRunning(bus, program))
        return 1;

    QStringList paths;
    if (takesPaths) {
        for (const QString& operand : operands)
            paths.append(absolute(operand, workingDirectory));
    }
    // Handled apart because a refused call is retried path by path, while the other commands fail
    // as a whole.
    if (command == QLatin1String("status"))
        return printStates(bus, paths);

    QDBusMessage reply;
    if (command == QLatin1String("activate"))
        reply = call(bus, QStringLiteral("Activate"), {paths});
    else if (command == QLatin1String("deactivate"))
        reply = call(bus, QStringLiteral("Deactivate"), {paths});
    else if (command == QLatin1String("list"))
        reply = call(bus, QStringLiteral("ActiveFonts"), {});
    else if (command == QLatin1String("find"))
        reply = call(bus, QStringLiteral("FindFonts"), {operands[0]});
    else
        reply = call(bus, QStringLiteral("ActivateFor"), {paths});
    // From here on the reply is a success. Activate and Deactivate return nothing, so they print
    // nothing and end with 0.
    if (reply.type() == QDBusMessage::ErrorMessage)
        return failed(reply);

    if (command == QLatin1String("list") || command == QLatin1String("activate-for")) {
        // A reply without arguments gives an invalid variant, thus an empty list and no output.
        for (const QString& line : reply.arguments().value(0).toStringList())
            print(stdout, line);
    } else if (command == QLatin1String("find")) {
        registerBusFaceType();
        // The faces arrive still marshalled inside the variant, and the cast unpacks them with the
        // BusFace reading operator.
        const auto faces = qdbus_cast<QList<BusFace>>(reply.arguments().value(0));
        for (const BusFace& face : faces)
            print(stdout, face.path + u'\t' + face.family + u'\t' + face.style);
    }
    return 0;
}

} // namespace RemoteCommand

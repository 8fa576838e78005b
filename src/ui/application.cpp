// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/application.h"

#include "model/fileurl.h"
#include "persistence/persistenceservice.h"
#include "platform/console.h"
#include "platform/processfontconfig.h"
#include "platform/singleinstance.h"
#include "platform/xattrtagstore.h"
#include "services/findertagservice.h"
#include "services/fontactivationservice.h"
#include "services/fontmetadata.h"
#include "services/fontpreviewservice.h"
#include "services/fontregistry.h"
#include "state/appstate.h"
#include "ui/bus/bussession.h"
#include "ui/bus/remotecommand.h"
#include "ui/window/commandlineoptions.h"
#include "ui/window/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>

#include <cstdio>

namespace {

const QString applicationId = QStringLiteral("org.quillery.Quillery");

QStringList argumentList(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void printText(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Help and version need no display; an application object is made only so the usage
// line can name the program.
int answerWithoutWindow(const CommandLineOptions& options, int argc, char* argv[])
{
    if (options.action == CommandLineOptions::Action::fail) {
        printText(stderr, QStringLiteral("quillery: %1\nTry 'quillery --help' for more information.\n")
                              .arg(options.error));
        return 2;
    }
    if (!QCoreApplication::instance()) {
        QCoreApplication core(argc, argv);
        return answerWithoutWindow(options, argc, argv);
    }
    if (options.action == CommandLineOptions::Action::showHelp)
        printText(stdout, CommandLineOptions::helpText());
    else
        printText(stdout, CommandLineOptions::versionText() + u'\n');
    return 0;
}

void addFolders(AppState& state, const QStringList& folders)
{
    for (const QString& folder : folders)
        state.addSource(FileUrl::fromPath(folder));
}

} // namespace

namespace Application {

void hideOwnFontEntries()
{
    ProcessFontconfig::rejectFontsBelow(FontActivationService::defaultUserFontDirectory()
                                        + QStringLiteral("/Quillery"));
}

void showAtStart(MainWindow& window, AppState& state, QStringList folders)
{
    // Qt holds back a deferred deletion until the loop level that asked for it is left,
    // and one asked for inside an event sent before any loop runs counts as asked by the
    // application's loop itself: a pane or crumb replaced while the first showing
    // restores the library would live, hidden, until exit. Inside the loop, the same
    // work is one level deeper and its leftovers go at the next pass.
    QMetaObject::invokeMethod(&window, [&window, &state, folders] {
        window.show();
        // After the first showing has loaded the stored sources, so these add to them.
        addFolders(state, folders);
    }, Qt::QueuedConnection);
}

std::unique_ptr<AppState> makeState(std::shared_ptr<FontActivating> activation,
                                    std::shared_ptr<PersistenceService> persistence,
                                    std::shared_ptr<TagStore> tagStore,
                                    std::shared_ptr<FaceIndex> faceIndex)
{
    if (!tagStore)
        tagStore = std::make_shared<XattrTagStore>();
    auto registry = std::make_shared<FontRegistry>();
    auto preview = std::make_shared<FontPreviewService>(128, &FontMetadata::load, *registry);
    return std::make_unique<AppState>(std::move(activation), std::move(persistence),
                                      std::make_shared<FinderTagService>(std::move(tagStore)), registry, preview,
                                      std::move(faceIndex));
}

int run(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Quillery"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillery"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLERY_VERSION));

    if (RemoteCommand::isCommand(argumentList(argc, argv))) {
        // A client of the running instance: no display, no window, no state of its own.
        QCoreApplication core(argc, argv);
        return RemoteCommand::run(QCoreApplication::arguments(), QDir::currentPath(),
                                  QCoreApplication::applicationFilePath());
    }

    CommandLineOptions options = CommandLineOptions::parse(argumentList(argc, argv), QDir::currentPath());
    // An unknown option may be one of the toolkit's own (-platform, -style ...): decide
    // once the application object has taken those out. Anything else is refused here,
    // without a display.
    const bool decided = options.action != CommandLineOptions::Action::fail || !options.onlyToolkitOptionsUnknown();
    if (decided && options.action != CommandLineOptions::Action::start)
        return answerWithoutWindow(options, argc, argv);

    // Started for the bus on a machine without a display, there is no window to show
    // anyway; the state and its operations need none.
    if (options.background && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    hideOwnFontEntries();
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillery"));
    QGuiApplication::setDesktopFileName(applicationId);
    QApplication::setWindowIcon(QIcon::fromTheme(applicationId, QIcon(QStringLiteral(":/quillery/icon.svg"))));
    QApplication::setQuitOnLastWindowClosed(true);
    if (!decided) {
        options = CommandLineOptions::parse(QCoreApplication::arguments(), QDir::currentPath());
        if (options.action != CommandLineOptions::Action::start)
            return answerWithoutWindow(options, argc, argv);
    }
    for (const QString& rejected : options.rejected)
        Console::reportFailure(QStringLiteral("Not a folder: "), rejected);

    auto persistence = std::make_shared<PersistenceService>();
    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                            SingleInstance::keyFor(persistence->storageDirectory()));
    if (!instance.claim()) {
        // One already runs, and being there is all a background start is for.
        if (options.background)
            return 0;
        if (instance.forward(options.folders, qEnvironmentVariable("XDG_ACTIVATION_TOKEN")))
            return 0;
        Console::reportFailure(QStringLiteral("Quillery is already running but did not answer: "),
                               instance.socketPath());
        return 1;
    }

    // One state and one set of services for the life of the process; nothing below the
    // shell makes its own. Nothing is cancelled or written at exit: every change was
    // saved when it was made.
    const std::unique_ptr<AppState> state = makeState(std::make_shared<FontActivationService>(), persistence);
    // The folders are watched from the start; a return to the window looks at the ones
    // the watches do not cover.
    state->setFolderWatchingEnabled(true);
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, state.get(), [&state](Qt::ApplicationState now) {
        if (now == Qt::ApplicationActive)
            state->checkFolderStamps();
    });
    MainWindow window(*state);
    BusSession bus(*state, options.background);
    const auto raise = [&](const QStringList& folders, const QString& token) {
        // The Wayland platform raises a window with the token found here.
        if (!token.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
        bus.windowOpened();
        // Raised first: a request that comes before the first showing would otherwise
        // add its folders to a library that the showing then replaces with the stored one.
        window.bringToFront();
        addFolders(*state, folders);
    };
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, raise);
    QObject::connect(&bus, &BusSession::activationRequested, &window, raise);
    if (options.background) {
        // Queued before the bus is offered, so it runs before any call is taken: a call's
        // wait for the restore and the first scan then sees them running.
        QMetaObject::invokeMethod(&window, [&state, folders = options.folders] {
            state->loadPersistedState();
            addFolders(*state, folders);
        }, Qt::QueuedConnection);
    } else {
        showAtStart(window, *state, options.folders);
    }
    // Without a bus the window works all the same; only a background start is useless.
    if (QString error; !bus.start(&error) && options.background) {
        Console::reportFailure(QStringLiteral("Cannot offer Quillery on the session bus: "), error);
        return 1;
    }
    return QApplication::exec();
}

} // namespace Application

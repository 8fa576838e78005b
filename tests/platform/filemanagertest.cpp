// SPDX-License-Identifier: GPL-3.0-or-later
// Runs on a private session bus (dbus-run-session), where it plays the file manager
// itself on a second connection.
#include "platform/filemanager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTest>

namespace {

// Checks that FileManager sends its requests over D-Bus to whoever owns this service name, and
// opens folders through QDesktopServices when nobody does. FakeFileManager answers on a connection
// of its own and UrlRecorder catches the opened URLs, so each test can see which way a request
// went. The fake object stays registered for the whole run, while the service name is held only
// during theRunningFileManagerIsAsked. Both recorders are shared by the tests and emptied before
// each row.
const QString serviceName = QStringLiteral("org.freedesktop.FileManager1");

// Records the calls a desktop file manager would receive.
class FakeFileManager final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList calls;

public Q_SLOTS:
    // The slot name and parameter types form the D-Bus signature, a string list and a string, so
    // the unused startupId must stay or calls would no longer match.
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId);
        // Spaces inside a URI are percent-encoded, so the joining space marks only the border
        // between two URIs.
        calls << QStringLiteral("ShowItems ") + uris.join(u' ');
    }
    void ShowFolders(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId);
        calls << QStringLiteral("ShowFolders ") + uris.join(u' ');
    }
};

// Stands in for the desktop's URL opener.
class UrlRecorder final : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices finds this by the name "open", so it has to remain a slot taking one QUrl.
    void open(const QUrl& url) { opened << url; }
};

} // namespace

class FileManagerTest : public QObject
{
    Q_OBJECT

    FakeFileManager fake;
    UrlRecorder recorder;
    // Unconnected until initTestCase replaces it, as QDBusConnection has no default constructor.
    QDBusConnection fileManagerBus{QString()};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        fileManagerBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-file-manager"));
        QVERIFY(fileManagerBus.isConnected());
        // Without ExportAllSlots the object would be on the bus but its slots could not be called.
        QVERIFY(fileManagerBus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fake,
                                              QDBusConnection::ExportAllSlots));
        // From here on file URLs go to the recorder, so no real program is started by the
        // fallback.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    }
    // Runs while the recorder still exists, so the global handler does not outlast its receiver.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    void init()
    {
        fake.calls.clear();
        recorder.opened.clear();
    }

    void theRunningFileManagerIsAsked_data()
    {
        QTest::addColumn<bool>("folders");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a file is shown selected in its folder")
            << false << QStringLiteral("ShowItems file:///data/Fonts/Caf%C3%A9%20Sans.ttf");
        // The path has a space and an accented letter, which must travel encoded as %20 and
        // %C3%A9.
        QTest::newRow("a source folder is opened itself")
            << true << QStringLiteral("ShowFolders file:///data/Fonts/Caf%C3%A9%20Sans.ttf");
    }
    void theRunningFileManagerIsAsked()
    {
        QFETCH(bool, folders);
        QFETCH(QString, expected);
        QVERIFY(fileManagerBus.registerService(serviceName));
        const QUrl url = QUrl::fromLocalFile(QStringLiteral("/data/Fonts/Café Sans.ttf"));
        if (folders)
            FileManager::showFolders({url});
        else
            FileManager::showItems({url});
        // The fake lives in this same thread, so the call is delivered only while the event loop
        // runs, which the QTRY macros see to.
        QTRY_COMPARE(fake.calls, QStringList{expected});
        // The fallback is decided when the reply arrives; its watcher goes right after.
        QTRY_VERIFY(QCoreApplication::instance()->findChildren<QDBusPendingCallWatcher*>().isEmpty());
        QVERIFY(recorder.opened.isEmpty());
        // The name must be free again, because withoutAFileManagerTheFolderIsOpened starts by
        // checking that nobody owns it.
        QVERIFY(fileManagerBus.unregisterService(serviceName));
    }

    void withoutAFileManagerTheFolderIsOpened_data()
    {
        QTest::addColumn<bool>("folders");
        QTest::addColumn<QString>("expected");
        QTest::newRow("items open their folder") << false << QStringLiteral("/data/Fonts");
        QTest::newRow("folders open themselves") << true << QStringLiteral("/data/Fonts/Sans");
    }
    void withoutAFileManagerTheFolderIsOpened()
    {
        QFETCH(bool, folders);
        QFETCH(QString, expected);
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName));
        // Both rows use the same path: as an item it opens its parent, /data/Fonts, and as a
        // folder it opens itself.
        const QUrl url = QUrl::fromLocalFile(QStringLiteral("/data/Fonts/Sans"));
        if (folders)
            FileManager::showFolders({url});
        else
            FileManager::showItems({url});
        QTRY_COMPARE(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(expected)});
        // The fake object is still registered on its connection, but with no owner for the name no
        // call can reach it.
        QVERIFY(fake.calls.isEmpty());
    }
};

// A GUI application is needed here, since QDesktopServices belongs to Qt Gui.
QTEST_MAIN(FileManagerTest)
#include "filemanagertest.moc"

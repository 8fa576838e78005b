// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filemanager.h"

#include "model/fileurl.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QStringList>

namespace FileManager {

namespace {

const QString service = QStringLiteral("org.freedesktop.FileManager1");
const QString objectPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString interface = QStringLiteral("org.freedesktop.FileManager1");
// A file manager started by bus activation answers well within this; a hung one must
// not leave the user waiting for the fallback for the bus's default 25 seconds.
constexpr int replyTimeoutMs = 5000;

void call(const QString& method, const QList<QUrl>& urls, const QUrl& fallback)
{
    if (urls.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(fallback);
        return;
    }
    QStringList uris;
    for (const QUrl& url : urls)
        uris << QString::fromUtf8(url.toEncoded());
    QDBusMessage message = QDBusMessage::createMethodCall(service, objectPath, interface, method);
    message << uris << QString();
    // Asynchronous, so that a file manager that is slow to start does not freeze the
    // window; the watcher lives on the application object until the reply arrives.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, replyTimeoutMs),
                                                QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback](QDBusPendingCallWatcher* finished) {
                         if (finished->isError())
                             QDesktopServices::openUrl(fallback);
                         finished->deleteLater();
                     });
}

} // namespace

void showItems(const QList<QUrl>& items)
{
    if (items.isEmpty())
        return;
    const QString parent = FileUrl::deletingLastComponent(FileUrl::pathOf(items.first()));
    call(QStringLiteral("ShowItems"), items, FileUrl::fromPath(parent));
}

void showFolders(const QList<QUrl>& folders)
{
    if (folders.isEmpty())
        return;
    call(QStringLiteral("ShowFolders"), folders, folders.first());
}

} // namespace FileManager

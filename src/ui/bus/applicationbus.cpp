// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bus/applicationbus.h"

#include "ui/bus/busnames.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Passes a launcher's bus calls on to the application as one signal. Activate() and Open() both
// end in activationRequested, Open() with the folders that foldersIn() keeps, and tokenIn() picks
// the token out of the platform data. The object holds no state of its own, and registerOn() must
// succeed before a call can reach it.
QString tokenIn(const QVariantMap& platformData)
{
    const QString token = platformData.value(QStringLiteral("activation-token")).toString();
    return token.isEmpty() ? platformData.value(QStringLiteral("desktop-startup-id")).toString() : token;
}

} // namespace

ApplicationBus::ApplicationBus(QObject* parent)
    : QObject(parent)
{
}

bool ApplicationBus::registerOn(QDBusConnection bus, QString* error)
{
    // Only slots marked scriptable are exported, so activationRequested stays inside the process.
    if (!bus.registerObject(BusNames::applicationPath(), this, QDBusConnection::ExportScriptableSlots)) {
        *error = bus.lastError().isValid() ? bus.lastError().message() : tr("the object path is taken");
        return false;
    }
    return true;
}

QStringList ApplicationBus::foldersIn(const QStringList& uris)
{
    QStringList folders;
    for (const QString& text : uris) {
        const QUrl url(text);
        const QString path = url.isLocalFile() ? url.toLocalFile() : (QDir::isAbsolutePath(text) ? text : QString());
        if (!path.isEmpty() && QFileInfo(path).isDir())
            folders.append(QDir::cleanPath(path));
    }
    return folders;
}

void ApplicationBus::Activate(const QVariantMap& platformData)
{
    Q_EMIT activationRequested({}, tokenIn(platformData));
}

void ApplicationBus::Open(const QStringList& uris, const QVariantMap& platformData)
{
    Q_EMIT activationRequested(foldersIn(uris), tokenIn(platformData));
}

void ApplicationBus::ActivateAction(const QString& name, const QVariantList& parameter,
                                    const QVariantMap& platformData)
{
    Q_UNUSED(parameter)
    Q_UNUSED(platformData)
    sendErrorReply(QDBusError::InvalidArgs, tr("No such action: %1").arg(name));
}

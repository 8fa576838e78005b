// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The desktop's application interface, org.freedesktop.Application at
// /org/quillery/Quillery: how a launcher starts or raises Quillery through the bus
// (the desktop entry says DBusActivatable). Activate() raises the window; Open() also
// adds the local folders among the URIs as sources, as `quillery FOLDER…` does; there
// are no actions.
class ApplicationBus final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicationBus)
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationBus(QObject* parent = nullptr);

    bool registerOn(QDBusConnection bus, QString* error);

    // The folders among URIs or paths: local, existing, absolute after cleaning.
    static QStringList foldersIn(const QStringList& uris);

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);
    Q_SCRIPTABLE void Open(const QStringList& uris, const QVariantMap& platformData);
    Q_SCRIPTABLE void ActivateAction(const QString& name, const QVariantList& parameter,
                                     const QVariantMap& platformData);

Q_SIGNALS:
    // Show the window with these folders added; token is the launcher's activation
    // token, when it gave one.
    void activationRequested(const QStringList& folders, const QString& token);
};

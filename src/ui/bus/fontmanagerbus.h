// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/bus/busface.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

class AppState;

// The font manager on the session bus, org.quillery.Quillery1 at /org/quillery/Quillery1.
// Every call goes through the state's own operations, so the busy rules and the
// failure texts are the window's: a call that changes fonts waits until no batch or
// library refresh runs and then runs its batch alone; a failure comes back as an error
// whose message is the failure lines, one per failed path. Paths must be absolute;
// a call may name at most BusNames::maximumPaths of them.
//
// ActivationChanged(paths) tells which fonts changed state, at most once per pass of
// the event loop, in sorted order.
class FontManagerBus final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FontManagerBus)
    Q_CLASSINFO("D-Bus Interface", "org.quillery.Quillery1")

public:
    explicit FontManagerBus(AppState& state, QObject* parent = nullptr);
    ~FontManagerBus() override;

    // Puts the object on the bus at its path; false, with the reason, when it cannot.
    bool registerOn(QDBusConnection bus, QString* error);
    // Calls received and not answered yet.
    int pendingCalls() const { return pending; }

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(const QStringList& paths);
    Q_SCRIPTABLE void Deactivate(const QStringList& paths);
    Q_SCRIPTABLE QStringList State(const QStringList& paths);
    Q_SCRIPTABLE QStringList ActiveFonts();
    Q_SCRIPTABLE void AddSource(const QString& folder);
    Q_SCRIPTABLE void Show(const QString& path);
    Q_SCRIPTABLE QList<BusFace> FindFonts(const QString& query);

Q_SIGNALS:
    Q_SCRIPTABLE void ActivationChanged(const QStringList& paths);
    // Show() was called: the window should come to the front.
    void showRequested();
    // A call arrived, or the last pending one was answered.
    void pendingCallsChanged();

private:
    // The check every call with paths makes first; false after it sent the error.
    bool acceptPaths(const QStringList& paths);
    void changeActivation(const QStringList& paths, bool activate);
    void publishActivationChange();
    void callStarted();
    void callEnded();

    AppState& state;
    QSet<QString> published;
    QTimer publishTimer;
    int pending = 0;
};

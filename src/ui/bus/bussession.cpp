// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bus/bussession.h"

#include "state/appstate.h"
#include "ui/bus/applicationbus.h"
#include "ui/bus/busnames.h"
#include "ui/bus/fontmanagerbus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

// Ties the two bus objects to the life of the process. Requests from either object leave as
// activationRequested, while the pending call count of the fonts object stops and restarts a
// single-shot timer that leads to considerEnding(). The timer runs only while endsWhenIdle holds,
// which windowOpened() clears for good.
BusSession::BusSession(AppState& state, bool background, QObject* parent)
    : QObject(parent)
    , state(state)
    , fonts(new FontManagerBus(state, this))
    , application(new ApplicationBus(this))
    , endsWhenIdle(background)
{
    idle.setSingleShot(true);
    idle.setInterval(idleMs);
    connect(&idle, &QTimer::timeout, this, &BusSession::considerEnding);
    connect(fonts, &FontManagerBus::pendingCallsChanged, this, [this] {
        if (fonts->pendingCalls() > 0)
            idle.stop();
        else if (endsWhenIdle)
            idle.start();
    });
    connect(fonts, &FontManagerBus::showRequested, this, [this] { Q_EMIT activationRequested({}, {}); });
    connect(application, &ApplicationBus::activationRequested, this, &BusSession::activationRequested);
    if (endsWhenIdle)
        idle.start();
}

BusSession::~BusSession() = default;

bool BusSession::start(QString* error)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        *error = bus.lastError().message();
        return false;
    }
    // The objects go on the bus before the name is claimed: a command that waits for the name may
    // call as soon as it appears, and must find them there.
    if (!fonts->registerOn(bus, error) || !application->registerOn(bus, error))
        return false;
    if (!bus.registerService(BusNames::service())) {
        *error = bus.lastError().message();
        return false;
    }
    return true;
}

void BusSession::windowOpened()
{
    endsWhenIdle = false;
    idle.stop();
}

void BusSession::considerEnding()
{
    if (!endsWhenIdle || fonts->pendingCalls() > 0)
        return;
    // A batch or a scan in progress (the restore at start, say) is let finish first.
    if (state.isProcessing() || state.isIndexing()) {
        // The timer is single-shot, so it has to be started again to look once more after another
        // idleMs.
        idle.start();
        return;
    }
    QCoreApplication::quit();
}

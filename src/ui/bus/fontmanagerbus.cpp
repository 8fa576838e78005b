// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bus/fontmanagerbus.h"

#include "state/appstate.h"
#include "ui/bus/busnames.h"

#include <QDBusMessage>
#include <QPointer>

#include <QCoroTask>

// Answers font calls from the bus out of the application state and announces activation changes.
// Calls that change activation reply later, from a coroutine, and are counted as pending until
// then; the others answer before they return. Changes in the state start a zero-interval timer,
// and publishActivationChange() then compares the state with the set last published. That set
// starts as the fonts active at construction, so those are not announced.
FontManagerBus::FontManagerBus(AppState& state, QObject* parent)
    : QObject(parent)
    , state(state)
    , published(state.activatedFonts())
{
    registerBusFaceType();
    publishTimer.setSingleShot(true);
    publishTimer.setInterval(0);
    connect(&publishTimer, &QTimer::timeout, this, &FontManagerBus::publishActivationChange);
    connect(&state, &AppState::activatedFontsChanged, &publishTimer, qOverload<>(&QTimer::start));
}

FontManagerBus::~FontManagerBus() = default;

bool FontManagerBus::registerOn(QDBusConnection bus, QString* error)
{
    if (!bus.registerObject(BusNames::path(), this,
                            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals)) {
        *error = bus.lastError().isValid() ? bus.lastError().message() : tr("the object path is taken");
        return false;
    }
    return true;
}

void FontManagerBus::callStarted()
{
    ++pending;
    Q_EMIT pendingCallsChanged();
}

// Emitted at each change of the count, not just at zero; the listener reads pendingCalls() itself.
// Going from 2 to 1 keeps the idle timer stopped, going from 1 to 0 lets it start.
void FontManagerBus::callEnded()
{
    --pending;
    Q_EMIT pendingCallsChanged();
}

bool FontManagerBus::acceptPaths(const QStringList& paths)
{
    if (paths.size() > BusNames::maximumPaths) {
        // An error reply takes the place of the slot's return value, so callers just return an
        // empty one after a refusal.
        sendErrorReply(QDBusError::InvalidArgs, tr("Too many paths in one call: %1; at most %2")
                                                    .arg(paths.size()).arg(BusNames::maximumPaths));
        return false;
    }
    return true;
}

void FontManagerBus::Activate(const QStringList& paths)
{
    changeActivation(paths, true);
}

void FontManagerBus::Deactivate(const QStringList& paths)
{
    changeActivation(paths, false);
}

void FontManagerBus::changeActivation(const QStringList& paths, bool activate)
{
    if (!acceptPaths(paths))
        return;
    // The answer waits for the batch; the bus lets other calls in meanwhile.
    setDelayedReply(true);
    // Counted before the batch is started, so the instance cannot count as idle while the call
    // waits its turn.
    callStarted();
    // The lambda captures nothing, because it is gone before the coroutine resumes; its parameters
    // are copied into the coroutine and live on. The connection and the message are taken here
    // since the bus context is valid only during the call itself. The QPointer tells after the
    // wait whether this object still exists.
    [](QPointer<FontManagerBus> self, QDBusConnection bus, QDBusMessage call, QStringList paths,
       bool activate) -> QCoro::Task<> {
        QCoro::Task<QStringList> done = self->state.setActivation(paths, activate);
        const QStringList failures = co_await done;
        if (!self)
            co_return;
        if (failures.isEmpty())
            bus.send(call.createReply());
        else
            bus.send(call.createErrorReply(BusNames::failedError(), failures.join(u'\n')));
        // Only after the reply is sent, as this may start the countdown to the end of the process.
        self->callEnded();
    }(QPointer<FontManagerBus>(this), connection(), message(), paths, activate);
}

QStringList FontManagerBus::State(const QStringList& paths)
{
    if (!acceptPaths(paths))
        return {};
    QStringList failures;
    const QStringList states = state.pathStates(paths, &failures);
    // One bad path refuses the whole call, so a caller never gets a list that is shorter than, or
    // out of step with, its paths.
    if (!failures.isEmpty()) {
        sendErrorReply(BusNames::failedError(), failures.join(u'\n'));
        return {};
    }
    return states;
}

QStringList FontManagerBus::ActiveFonts()
{
    return state.activeFontPaths();
}

void FontManagerBus::AddSource(const QString& folder)
{
    if (const QString failure = state.addSourceAt(folder); !failure.isEmpty())
        sendErrorReply(BusNames::failedError(), failure);
}

void FontManagerBus::Show(const QString& path)
{
    // Checked before the signal, so a malformed path does not bring up the window. A failure found
    // later by showPath() is reported with the window already requested.
    if (const QString problem = AppState::pathProblem(path); !problem.isEmpty()) {
        sendErrorReply(BusNames::failedError(), problem);
        return;
    }
    Q_EMIT showRequested();
    if (const QString failure = state.showPath(path); !failure.isEmpty())
        sendErrorReply(BusNames::failedError(), failure);
}

QList<BusFace> FontManagerBus::FindFonts(const QString& query)
{
    Q_UNUSED(query)
    sendErrorReply(BusNames::notAvailableError(), tr("Finding fonts by name is not available yet"));
    return {};
}

void FontManagerBus::publishActivationChange()
{
    const QSet<QString>& now = state.activatedFonts();
    QStringList changed;
    // The two loops collect what was added and what was removed: from {a, b} to {b, c} gives c,
    // then a, sorted to a, c. A font switched on and off again within one pass is in neither and
    // is not announced.
    for (const QString& path : now) {
        if (!published.contains(path))
            changed.append(path);
    }
    for (const QString& path : std::as_const(published)) {
        if (!now.contains(path))
            changed.append(path);
    }
    published = now;
    if (changed.isEmpty())
        return;
    // A QSet has no defined order.
    changed.sort();
    Q_EMIT ActivationChanged(changed);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class AppState;
class ApplicationBus;
class FontManagerBus;

// The running instance's place on the session bus: the font manager's interface and the
// desktop's application interface, under the name org.quillery.Quillery.
//
// Started in the background (for a command or a bus call, with no window), the
// instance ends by itself once it has been idle for idleMs: no call pending, no batch or
// refresh running, and no window opened in the meantime (windowOpened()).
class BusSession final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BusSession)

public:
    BusSession(AppState& state, bool background, QObject* parent = nullptr);
    ~BusSession() override;

    static constexpr int idleMs = 5000;

    // Puts both objects on the session bus and claims the name; false, with the reason,
    // when there is no bus or the name is another process's.
    bool start(QString* error);
    // The user has a window now: no ending by itself any more.
    void windowOpened();

Q_SIGNALS:
    // A launcher or a caller wants the window, with these folders added.
    void activationRequested(const QStringList& folders, const QString& token);

private:
    void considerEnding();

    AppState& state;
    FontManagerBus* fonts;
    ApplicationBus* application;
    QTimer idle;
    bool endsWhenIdle;
};

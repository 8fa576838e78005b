// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the running application answers on the session bus.
namespace BusNames {

// The well-known name, the desktop entry's own id.
inline QString service() { return QStringLiteral("org.quillery.Quillery"); }
// The font manager's interface and object.
inline QString interface() { return QStringLiteral("org.quillery.Quillery1"); }
inline QString path() { return QStringLiteral("/org/quillery/Quillery1"); }
// The desktop's application interface, at the object path made from the name.
inline QString applicationInterface() { return QStringLiteral("org.freedesktop.Application"); }
inline QString applicationPath() { return QStringLiteral("/org/quillery/Quillery"); }

// Errors: a call that could not be done (its message the lines a user reads, one per
// failure), a call refused because a batch ran too long, and one not available yet.
inline QString failedError() { return QStringLiteral("org.quillery.Quillery1.Error.Failed"); }
inline QString busyError() { return QStringLiteral("org.quillery.Quillery1.Error.Busy"); }
inline QString notAvailableError() { return QStringLiteral("org.quillery.Quillery1.Error.NotAvailable"); }

// The most paths one call may name.
constexpr int maximumPaths = 100000;

} // namespace BusNames

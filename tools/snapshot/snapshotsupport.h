// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class AppState;
class QWidget;

// What every snapshot command shares: the options common to all, an application state
// on a storage folder of its own, and writing a widget to a PNG.
namespace Snapshot {

struct Options
{
    QStringList positional;          // arguments that are not options, in order
    bool dark = false;
    QSize size;                      // --width / --height; empty when not given
    QList<QPair<QString, QString>> named; // every other --name value, in order
};

// Splits arguments; --dark takes no value, every other option takes the next argument.
// Nothing on a missing value (and a one-line message printed).
std::optional<Options> parse(const QStringList& arguments);

// The picture's size: --width and --height where given, each missing side from fallback.
QSize sizeOf(const Options& options, const QSize& fallback);

// Gives the application the light or the dark palette, on the Fusion style so that the
// picture is the same on every machine.
void applyAppearance(bool dark);

// An application state whose storage, settings and user font folder live in a
// temporary folder that goes with it; nothing the user has is read or written.
struct State
{
    QTemporaryDir temp;
    std::unique_ptr<AppState> state;
    State();
    ~State();
};

// Lays out and paints the widget, shown offscreen at size, and writes it to path at
// the screen's device pixel ratio. False (and a one-line message) when writing fails.
bool save(QWidget* widget, const QString& path);

// Prints "quillery-snapshot: " and the message on standard error.
void fail(const QString& message);

} // namespace Snapshot

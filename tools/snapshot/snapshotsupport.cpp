// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshotsupport.h"

#include "persistence/persistenceservice.h"
#include "services/fontactivationservice.h"
#include "state/appstate.h"
#include "ui/application.h"

#include <QApplication>
#include <QPalette>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <cstdio>

namespace Snapshot {

// Shared ground for the snapshot commands: it turns a command line into options, gives the
// application a fixed look, builds an application state on temporary storage and renders a widget
// to a PNG. A command parses first, then sets the appearance, makes the state and its widgets, and
// saves last. Failures are printed on standard error and handed back as nothing or false, so the
// caller picks the exit code.
void fail(const QString& message)
{
    std::fprintf(stderr, "quillery-snapshot: %s\n", qPrintable(message));
}

std::optional<Options> parse(const QStringList& arguments)
{
    Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A bare "--" counts as positional and does not end the options.
        if (!argument.startsWith(QLatin1String("--")) || argument == QLatin1String("--")) {
            options.positional.append(argument);
            continue;
        }
        if (argument == QLatin1String("--dark")) {
            options.dark = true;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            fail(argument + QStringLiteral(" needs a value"));
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like, so "--text --dark" sets the text to
        // "--dark" and leaves the palette light. A width or height that is not a number becomes 0,
        // which sizeOf treats as not given.
        const QString value = arguments.at(++i);
        if (argument == QLatin1String("--width"))
            options.size.setWidth(value.toInt());
        else if (argument == QLatin1String("--height"))
            options.size.setHeight(value.toInt());
        else if (argument != QLatin1String("--scale")) // read by main before the application
            options.named.append({argument.mid(2), value});
    }
    return options;
}

QSize sizeOf(const Options& options, const QSize& fallback)
{
    // --width 900 alone with a fallback of 760 by 720 gives 900 by 720; zero and negative sides
    // fall back too.
    return {options.size.width() > 0 ? options.size.width() : fallback.width(),
            options.size.height() > 0 ? options.size.height() : fallback.height()};
}

void applyAppearance(bool dark)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Read after setStyle, so the colours start from Fusion's own palette.
    QPalette palette = QApplication::style()->standardPalette();
    if (dark) {
        const QColor window(0x2b, 0x2b, 0x2b);
        const QColor base(0x1e, 0x1e, 0x1e);
        const QColor text(0xf2, 0xf2, 0xf2);
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::AlternateBase, window);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
        palette.setColor(QPalette::ButtonText, text);
        palette.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        palette.setColor(QPalette::PlaceholderText, QColor(0xf2, 0xf2, 0xf2, 0x80));
        palette.setColor(QPalette::Light, QColor(0x4a, 0x4a, 0x4a));
        palette.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
        palette.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
        palette.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
        palette.setColor(QPalette::Shadow, Qt::black);
        // These must follow the calls above: setColor without a group writes every group, Disabled
        // included, and would overwrite the greys.
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
        palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    }
    QApplication::setPalette(palette);
}

State::State()
{
    auto settings = std::make_shared<QSettings>(temp.filePath(QStringLiteral("settings.ini")),
                                                QSettings::IniFormat);
    auto persistence = std::make_shared<PersistenceService>(temp.filePath(QStringLiteral("store")), settings);
    state = Application::makeState(
        std::make_shared<FontActivationService>(temp.filePath(QStringLiteral("data/fonts"))), persistence);
}

// Defined here, where AppState is a complete type, as unique_ptr needs to delete it. Members go in
// reverse order, so the state is gone before temp removes the folder.
State::~State() = default;

bool save(QWidget* widget, const QString& path)
{
    widget->show();
    // Two rounds: the first lays out, the second paints what the layout settled on.
    QApplication::processEvents();
    QApplication::processEvents();
    const QPixmap picture = widget->grab();
    // The format is named, so the suffix of path does not choose it.
    if (!picture.save(path, "PNG")) {
        fail(QStringLiteral("cannot write ") + path);
        return false;
    }
    return true;
}

} // namespace Snapshot

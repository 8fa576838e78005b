// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-snapshot preview FONTFILE OUT.png: the font preview pane of one file, after
// its metadata has loaded (or failed to).
#include "snapshotcommand.h"
#include "snapshotsupport.h"

#include "model/fileurl.h"
#include "model/fontnode.h"
#include "state/appstate.h"
#include "ui/preview/fontpreviewview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>

namespace {
// Loads one font file into a preview widget, waits for the load to end and saves the widget as a
// PNG. Size and text go into the application state before the view exists, while axis values are
// held back, because only the loaded metadata can turn a tag into the axis id the view takes. Exit
// status 2 means a bad argument, including an axis the font lacks; 1 means a load that timed out
// or a picture that could not be saved.
constexpr QSize defaultSize(520, 960);
constexpr int loadTimeoutMs = 10000;
} // namespace

int snapshotPreview(const QStringList& arguments)
{
    const auto options = Snapshot::parse(arguments);
    if (!options || options->positional.size() != 2) {
        Snapshot::fail(QStringLiteral("usage: preview FONTFILE OUT.png [--dark] [--size 48] "
                                      "[--text \"…\"] [--axis wght=900]..."));
        return 2;
    }
    Snapshot::applyAppearance(options->dark);
    Snapshot::State owned;
    AppState& state = *owned.state;
    QList<QPair<QString, double>> axes;
    for (const auto& [name, value] : options->named) {
        if (name == QLatin1String("size")) {
            bool ok = false;
            const double size = value.toDouble(&ok);
            if (!ok || !(size > 0)) {
                Snapshot::fail(QStringLiteral("--size wants a positive number, not ") + value);
                return 2;
            }
            state.setPreviewSize(size);
        } else if (name == QLatin1String("text")) {
            state.setPreviewText(value);
        } else if (name == QLatin1String("axis")) {
            const qsizetype equals = value.indexOf(QLatin1Char('='));
            bool ok = false;
            // For "wght=900" equals is 4 and the number is read from "900". A missing sign (-1) or
            // an empty tag (0) skips the conversion, so ok stays false and the argument is
            // refused.
            const double number = equals > 0 ? value.mid(equals + 1).toDouble(&ok) : 0;
            if (!ok) {
                Snapshot::fail(QStringLiteral("--axis wants TAG=VALUE, not ") + value);
                return 2;
            }
            axes.append({value.left(equals), number});
        } else {
            Snapshot::fail(QStringLiteral("unknown option --") + name);
            return 2;
        }
    }

    const QString path = FileUrl::normalized(QFileInfo(options->positional.at(0)).absoluteFilePath());
    FontPreviewView view(state, FontNode::fromPath(path, false));
    view.resize(Snapshot::sizeOf(*options, defaultSize));
    QSignalSpy finished(&view, &FontPreviewView::loadFinished);
    view.show();
    // wait() only notices signals that arrive after it is called, so a load that already finished
    // during show() has to be found in the spy's list first.
    if (finished.isEmpty() && !finished.wait(loadTimeoutMs)) {
        Snapshot::fail(QStringLiteral("the preview did not finish loading ") + path);
        return 1;
    }
    if (view.metadata()) {
        for (const auto& [tag, number] : std::as_const(axes)) {
            bool known = false;
            // The loop does not stop at a match, so if several axes share the tag, each gets the
            // value.
            for (const VariationAxis& axis : view.metadata()->variationAxes) {
                if (axis.tag == tag) {
                    view.setAxisValue(axis.id, number);
                    known = true;
                }
            }
            if (!known) {
                // A picture without the asked-for axis value would pass for one with it.
                Snapshot::fail(QStringLiteral("the font has no axis ") + tag);
                return 2;
            }
        }
    }
    return Snapshot::save(&view, options->positional.at(1)) ? 0 : 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The type tester's pictures:
//   quillery-snapshot compare FONT FONT... OUT.png   the comparison of the fonts
//   quillery-snapshot waterfall FONT OUT.png          the preview pane with its waterfall
//   quillery-snapshot glyphs FONT OUT.png             the preview pane scrolled to its open glyph map
#include "snapshotcommand.h"
#include "snapshotsupport.h"

#include "model/fileurl.h"
#include "model/fontnode.h"
#include "state/appstate.h"
#include "ui/compare/comparisonstrip.h"
#include "ui/compare/comparisonview.h"
#include "ui/preview/fontpreviewview.h"
#include "ui/preview/glyphmapmodel.h"
#include "ui/preview/glyphmapsection.h"

#include <QApplication>
#include <QFileInfo>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Three commands that draw font files through the application's own widgets and save the result as
// a PNG. Each sets up the appearance, a temporary state and the sample options, and checks the
// font paths, before it builds a widget. It then runs the event loop until loading ends or
// loadTimeoutMs has passed. The exit code is 0 for a written picture, 2 for bad arguments or a
// missing font file, and 1 when loading, drawing or writing fails.
constexpr int loadTimeoutMs = 20000;

QString absolute(const QString& path)
{
    return FileUrl::normalized(QFileInfo(path).absoluteFilePath());
}

// The common options plus --text and --size, which set the shared sample.
bool applySample(const Snapshot::Options& options, AppState& state)
{
    for (const auto& [name, value] : options.named) {
        if (name == QLatin1String("text")) {
            state.setPreviewText(value);
        } else if (name == QLatin1String("size")) {
            bool ok = false;
            const double size = value.toDouble(&ok);
            // Refuses 0, negatives and text that is not a number; the form !(size > 0) also
            // catches NaN, for which the comparison is false.
            if (!ok || !(size > 0)) {
                Snapshot::fail(QStringLiteral("--size wants a positive number, not ") + value);
                return false;
            }
            state.setPreviewSize(size);
        } else {
            Snapshot::fail(QStringLiteral("unknown option --") + name);
            return false;
        }
    }
    return true;
}

// True means the command must stop, with the message already printed. A directory counts as
// missing too, since it does not pass isFile.
bool missing(const QString& path)
{
    if (QFileInfo(path).isFile())
        return false;
    Snapshot::fail(QStringLiteral("no such font file: ") + path);
    return true;
}

// The preview pane of one file, loaded; null (and a message) when it did not load.
std::unique_ptr<FontPreviewView> openPreview(AppState& state, const QString& path, const Snapshot::Options& options,
                                             QSize fallback)
{
    auto view = std::make_unique<FontPreviewView>(state, FontNode::fromPath(path, false));
    view->resize(Snapshot::sizeOf(options, fallback));
    // The spy has to exist before show: wait only notices signals that arrive after it is called,
    // so one emitted during show is found by isEmpty instead.
    QSignalSpy finished(view.get(), &FontPreviewView::loadFinished);
    view->show();
    if (finished.isEmpty() && !finished.wait(loadTimeoutMs)) {
        Snapshot::fail(QStringLiteral("the preview did not finish loading ") + path);
        return nullptr;
    }
    return view;
}

} // namespace

int snapshotCompare(const QStringList& arguments)
{
    const auto options = Snapshot::parse(arguments);
    // The output comes last, after at least one font, so fewer than two cannot work. When parse
    // fails, its own message is printed before the usage.
    if (!options || options->positional.size() < 2) {
        Snapshot::fail(QStringLiteral("usage: compare FONT FONT... OUT.png [--dark] [--text \"…\"] [--size 36]"));
        return 2;
    }
    Snapshot::applyAppearance(options->dark);
    Snapshot::State owned;
    AppState& state = *owned.state;
    if (!applySample(*options, state))
        return 2;
    QList<FontNode> fonts;
    // Stops one short of the end: with A.ttf B.ttf out.png, i is 0 and 1, and out.png is left for
    // save.
    for (qsizetype i = 0; i + 1 < options->positional.size(); ++i) {
        const QString path = absolute(options->positional.at(i));
        if (missing(path))
            return 2;
        fonts.append(FontNode::fromPath(path, false));
    }
    state.addToComparison(fonts);
    ComparisonView view(state);
    view.resize(Snapshot::sizeOf(*options, QSize(760, 720)));
    view.show();
    // qWaitFor handles events between checks, and the strips are asked for anew at each one.
    const bool loaded = QTest::qWaitFor([&] {
        const QList<ComparisonStrip*> strips = view.strips();
        return std::none_of(strips.cbegin(), strips.cend(), [](ComparisonStrip* s) { return s->isLoading(); });
    }, loadTimeoutMs);
    if (!loaded) {
        Snapshot::fail(QStringLiteral("the comparison did not finish loading"));
        return 1;
    }
    return Snapshot::save(&view, options->positional.last()) ? 0 : 1;
}

int snapshotWaterfall(const QStringList& arguments)
{
    const auto options = Snapshot::parse(arguments);
    if (!options || options->positional.size() != 2) {
        Snapshot::fail(QStringLiteral("usage: waterfall FONT OUT.png [--dark] [--text \"…\"]"));
        return 2;
    }
    Snapshot::applyAppearance(options->dark);
    Snapshot::State owned;
    AppState& state = *owned.state;
    if (!applySample(*options, state))
        return 2;
    const QString path = absolute(options->positional.at(0));
    if (missing(path))
        return 2;
    // Set before openPreview builds and loads the pane, so the waterfall is already on when the
    // pane is first shown.
    state.setShowsWaterfall(true);
    const auto view = openPreview(state, path, *options, QSize(720, 960));
    if (!view)
        return 1;
    return Snapshot::save(view.get(), options->positional.at(1)) ? 0 : 1;
}

int snapshotGlyphs(const QStringList& arguments)
{
    const auto options = Snapshot::parse(arguments);
    if (!options || options->positional.size() != 2) {
        Snapshot::fail(QStringLiteral("usage: glyphs FONT OUT.png [--dark]"));
        return 2;
    }
    Snapshot::applyAppearance(options->dark);
    Snapshot::State owned;
    AppState& state = *owned.state;
    if (!applySample(*options, state))
        return 2;
    const QString path = absolute(options->positional.at(0));
    if (missing(path))
        return 2;
    const auto view = openPreview(state, path, *options, QSize(620, 760));
    if (!view)
        return 1;
    // loadFinished alone does not say that the font is usable, so this is asked before the glyph
    // map is opened.
    if (!view->canDrawSample()) {
        Snapshot::fail(QStringLiteral("the font cannot be drawn: ") + path);
        return 1;
    }
    GlyphMapSection* map = view->glyphMapSection();
    map->setOpen(true);
    // Lets the opened section take its place in the layout, since the scrolling below works from
    // widget positions.
    QCoreApplication::processEvents();
    // The map's own part of the pane: from its header down.
    view->ensureWidgetVisible(map->header(), 0, 0);
    view->ensureWidgetVisible(map->grid());
    // Scrolling to a tall grid can push the header off the top; this brings it back to the edge,
    // with no margin.
    view->ensureWidgetVisible(map->header(), 0, 0);
    const QModelIndex first = map->model()->index(0);
    map->grid()->setCurrentIndex(first);
    return Snapshot::save(view.get(), options->positional.at(1)) ? 0 : 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-bench-tester: the type tester with the fonts installed on this system.
//   compare_frame_ms        a comparison of 12 variable fonts repainted for one step of
//                           the shared weight slider (median over 100 steps)
//   compare_ratio           that against the renderer alone drawing the same 12 samples
//   glyphs                  the glyph count of the CJK font whose glyph map is opened
//   glyphs_open_ms          opening its glyph map to the first painted grid
//   glyphs_scroll_frame_ms  the grid repainted for a scroll of three rows (median)
//   glyphs_rss_mb           the resident memory the open glyph map added
//   waterfall_frame_ms      a waterfall of 11 sizes repainted after one keystroke (median)
#include "benchsupport.h"

#include "model/fileurl.h"
#include "model/fontnode.h"
#include "persistence/persistenceservice.h"
#include "platform/harfbuzzface.h"
#include "services/fontactivationservice.h"
#include "services/fontregistry.h"
#include "services/samplerenderer.h"
#include "state/appstate.h"
#include "ui/application.h"
#include "ui/compare/comparisonstrip.h"
#include "ui/compare/comparisonview.h"
#include "ui/preview/axisslider.h"
#include "ui/preview/fontpreviewview.h"
#include "ui/preview/glyphmapmodel.h"
#include "ui/preview/glyphmapsection.h"
#include "ui/preview/sampletextview.h"
#include "ui/preview/waterfallview.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QToolButton>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

constexpr int comparedFonts = 12;
// Used for both the slider steps and the scroll steps.
constexpr int frames = 100;
constexpr int keystrokes = 60;
const QString sampleText = QStringLiteral("Sphinx of black quartz, judge my vow");

double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// A widget's update() only queues its repaint. Handling the queued events here brings that
// painting inside the caller's timed span; without it a sample would cover little more than the
// setter.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Installed font files with a weight axis, in path order.
QStringList variableFonts()
{
    QStringList found;
    QDirIterator it(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Only the path is examined, and no font is opened. "var" counts in any case, "VF" only in
        // capitals, and a "[" covers names such as "Text[wght].ttf". Folder names count as well.
        // Whether there really is a shared weight axis shows later, when the comparison is asked
        // for its slider.
        if (!path.contains(QLatin1String("var"), Qt::CaseInsensitive) && !path.contains(QLatin1String("VF"))
            && !path.contains(QLatin1Char('[')))
            continue;
        found.append(path);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The installed font with the most glyphs among the CJK ones.
QString cjkFont()
{
    QString best;
    unsigned int most = 0;
    QDirIterator it(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*CJK*")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const auto face = HarfBuzzFace::open(path);
        // Files that do not open as a font are passed over. On equal counts the first one found
        // stays.
        if (face && face->glyphCount() > most) {
            most = face->glyphCount();
            best = path;
        }
        // A font this large is big enough for the measurement, so the remaining files are not
        // opened. The result is then the first such font found, even if a later one has a few more
        // glyphs.
        if (most >= 60000)
            break;
    }
    return best;
}

// Opens a preview pane and returns it once it is loaded and painted, or null after 20 seconds
// without a finished load. The pane is given the state by reference, so the state must outlive it.
std::unique_ptr<FontPreviewView> openPane(AppState& state, const QString& path, QSize size)
{
    auto view = std::make_unique<FontPreviewView>(state, FontNode::fromPath(path, false));
    view->resize(size);
    // The spy has to exist before show(), or a load that finishes during that call would go
    // unnoticed. For the same reason the test below looks for a recorded signal first: wait()
    // would otherwise wait for a second one.
    QSignalSpy finished(view.get(), &FontPreviewView::loadFinished);
    view->show();
    if (finished.isEmpty() && !finished.wait(20000))
        return nullptr;
    settle();
    // Paints at once, so the cost of the first painting does not fall into the caller's first
    // sample.
    view->repaint();
    return view;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1) {
        std::fprintf(stderr, "usage: quillery-bench-tester (takes no arguments; uses the installed fonts)\n");
        return 2;
    }
    QTemporaryDir temp;
    // Set before QApplication exists, so that fontconfig finds the temporary folders whenever it
    // is first used in this process, and the user's own fonts and cache stay out of the run.
    qputenv("XDG_DATA_HOME", QFile::encodeName(temp.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(temp.filePath(QStringLiteral("cache"))));
    // Qt reads this while QApplication is constructed, so it must come first. A platform the user
    // has already chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    auto settings = std::make_shared<QSettings>(temp.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    auto persistence = std::make_shared<PersistenceService>(temp.filePath(QStringLiteral("store")), settings);
    const std::unique_ptr<AppState> owned = Application::makeState(
        std::make_shared<FontActivationService>(temp.filePath(QStringLiteral("data/fonts"))), persistence);
    AppState& state = *owned;
    state.setPreviewText(sampleText);
    state.setPreviewSize(36);

    // The comparison: the installed variable fonts, copied as often as it takes to have
    // twelve files, so that every strip is a font of its own.
    const QStringList installed = variableFonts();
    if (installed.isEmpty()) {
        std::fprintf(stderr, "no installed variable font found below /usr/share/fonts\n");
        return 1;
    }
    QList<FontNode> compared;
    // The remainder goes round the installed fonts: with five of them, copy 7 is made from font 2.
    // Each copy has its own path.
    for (int i = 0; i < comparedFonts; ++i) {
        const QString copy = temp.filePath(QStringLiteral("compare-%1.ttf").arg(i));
        QFile::copy(installed.at(i % installed.size()), copy);
        compared.append(FontNode::fromPath(FileUrl::normalized(copy), false));
    }
    state.addToComparison(compared);
    // The results are declared outside the block because the view is destroyed at its end, before
    // the comparison is cleared and the next measurement begins.
    double compareFrame = 0;
    double compareRatio = 0;
    {
        ComparisonView view(state);
        view.resize(900, 2400);
        QSignalSpy loaded(&view, &ComparisonView::loadFinished);
        view.show();
        // Runs the event loop until no strip is loading, for at most 30 seconds, so that loading
        // stays out of the frame times.
        QTest::qWaitFor([&] {
            const QList<ComparisonStrip*> strips = view.strips();
            return std::none_of(strips.cbegin(), strips.cend(), [](ComparisonStrip* s) { return s->isLoading(); });
        }, 30000);
        settle();
        view.repaint();
        // Null when the compared fonts have no weight axis in common; nothing could be measured
        // then.
        AxisSlider* weight = view.sharedAxisSlider(QStringLiteral("wght"));
        if (!weight) {
            std::fprintf(stderr, "the compared fonts share no weight axis\n");
            return 1;
        }
        QList<int> positions;
        // Spreads the frames evenly over the whole slider. Dividing by frames - 1 makes frame 0
        // land on 0 and frame 99 exactly on the last step.
        for (int i = 0; i < frames; ++i)
            positions.append(int(std::lround(double(i) * AxisSlider::steps / (frames - 1))));
        QList<double> frameSamples;
        for (const int position : positions) {
            QElapsedTimer timer;
            timer.start();
            // The timed span runs from moving the slider to the end of the queued repaints, as one
            // step of a drag would.
            weight->slider()->setValue(position);
            settle();
            frameSamples.append(elapsedMs(timer));
        }

        // The same samples by a renderer of its own, into an image of the pane's size.
        SampleRenderer renderer(state.fontRegistry());
        const qreal ratio = view.devicePixelRatioF();
        const QList<ComparisonStrip*> strips = view.strips();
        const int width = strips.first()->sampleView()->width();
        QList<double> renderSamples;
        for (const int position : positions) {
            const VariationAxis& axis = weight->axis();
            // Turns the slider position into an axis value on a straight line: on an axis from 100
            // to 900, the middle position gives 500.
            const double value = axis.minValue + (axis.maxValue - axis.minValue) * position / AxisSlider::steps;
            QElapsedTimer timer;
            timer.start();
            // The image is allocated in device pixels, while the ratio set on it lets the painter
            // work in the view's logical units. At a ratio of 2, a width of 900 becomes 1800
            // pixels. Allocating and filling it are part of the sample.
            QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            qreal y = 0;
            for (ComparisonStrip* strip : strips) {
                // A copy, so changing the weight here leaves the strip as it is. The other
                // settings stay those the strip itself draws with.
                SampleStyle style = strip->sampleStyle();
                style.axes.insert(axis.tag, value);
                // Each sample starts below the one before: the value draw returns plus a gap of
                // 40.
                y += renderer.draw(painter, QPointF(20, y), style, state.previewText(), width, Qt::black) + 40;
            }
            // Painting is finished before the clock is read.
            painter.end();
            renderSamples.append(elapsedMs(timer));
        }
        compareFrame = Bench::median(frameSamples);
        const double render = Bench::median(renderSamples);
        compareRatio = render > 0 ? compareFrame / render : 0;
    }
    state.clearComparison();
    settle();

    // The glyph map of the largest CJK font.
    const QString cjk = cjkFont();
    if (cjk.isEmpty()) {
        std::fprintf(stderr, "no CJK font found below /usr/share/fonts (fonts-noto-cjk)\n");
        return 1;
    }
    qint64 glyphs = 0;
    double openMs = 0;
    double scrollFrame = 0;
    double addedMb = 0;
    {
        const auto pane = openPane(state, cjk, QSize(900, 1400));
        if (!pane || !pane->canDrawSample()) {
            std::fprintf(stderr, "the preview pane cannot draw %s\n", qPrintable(cjk));
            return 1;
        }
        GlyphMapSection* map = pane->glyphMapSection();
        // Brings the header into view before the clock and the memory reading start, so that
        // neither includes this scrolling.
        pane->ensureWidgetVisible(map->header());
        settle();
        const qint64 before = Bench::residentBytes();
        QElapsedTimer timer;
        timer.start();
        map->setOpen(true);
        pane->ensureWidgetVisible(map->grid());
        settle();
        // Forces the grid to paint now, even if the queued events have not done so, because the
        // opening time is meant to end with the first painted grid.
        map->grid()->viewport()->repaint();
        openMs = elapsedMs(timer);
        // The model has one row per glyph.
        glyphs = map->model()->rowCount();

        QScrollBar* bar = map->grid()->verticalScrollBar();
        // Three times the height of the first cell; a cell 40 high gives steps of 120.
        const int step = 3 * map->grid()->visualRect(map->model()->index(0)).height();
        QList<double> scrollSamples;
        for (int i = 0; i < frames; ++i) {
            QElapsedTimer frame;
            frame.start();
            bar->setValue(bar->value() + step);
            settle();
            scrollSamples.append(elapsedMs(frame));
        }
        scrollFrame = Bench::median(scrollSamples);
        // Read after the scrolling, so it also holds what was loaded for the rows passed on the
        // way. The pane itself was already in the first reading.
        addedMb = double(Bench::residentBytes() - before) / (1024.0 * 1024.0);
    }

    // The waterfall, typed into.
    double waterfallFrame = 0;
    {
        // Turned on before the pane opens, so the switch falls outside the timed keystrokes.
        state.setShowsWaterfall(true);
        const auto pane = openPane(state, installed.first(), QSize(900, 1400));
        if (!pane) {
            std::fprintf(stderr, "the preview pane cannot open %s\n", qPrintable(installed.first()));
            return 1;
        }
        QString text = sampleText;
        QList<double> samples;
        for (int i = 0; i < keystrokes; ++i) {
            // Every fifth keystroke is a space, and the others take the letter at their own
            // number: a, b, c, d, space, f. The text is longer each time, so no keystroke sets the
            // same text again.
            text.append(i % 5 == 4 ? QLatin1Char(' ') : QChar(u'a' + i % 26));
            QElapsedTimer timer;
            timer.start();
            state.setPreviewText(text);
            settle();
            samples.append(elapsedMs(timer));
        }
        waterfallFrame = Bench::median(samples);
    }

    Bench::print("compare_frame_ms", compareFrame, 3);
    Bench::print("compare_ratio", compareRatio, 2);
    Bench::print("glyphs", glyphs);
    Bench::print("glyphs_open_ms", openMs, 2);
    Bench::print("glyphs_scroll_frame_ms", scrollFrame, 3);
    Bench::print("glyphs_rss_mb", addedMb, 1);
    Bench::print("waterfall_frame_ms", waterfallFrame, 3);
    return 0;
}

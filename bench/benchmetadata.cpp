// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-bench-metadata FILE...: the cost of reading a font's metadata against FreeType
// opening the face and reading its names and glyph count (the least any reader must do),
// the preview service's cache hit, and drawing a sample line at new axis values.
#include "benchsupport.h"

#include "services/fontmetadata.h"
#include "services/fontpreviewservice.h"
#include "services/fontregistry.h"
#include "services/samplerenderer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent>
#include <QCoroFuture>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <utility>

namespace {

constexpr int runsPerFont = 41;

double microseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1000.0;
}

// Median over fonts of each font's median, for two operations measured in turns so
// that both see the same machine load.
template<typename First, typename Second>
std::pair<double, double> perFontMedians(const QStringList& files, First first, Second second)
{
    QList<double> firstPerFont;
    QList<double> secondPerFont;
    for (const QString& file : files) {
        first(file);   // warm the page cache and the library
        second(file);
        QList<double> firstSamples;
        QList<double> secondSamples;
        for (int i = 0; i < runsPerFont; ++i) {
            QElapsedTimer timer;
            timer.start();
            first(file);
            firstSamples.append(microseconds(timer));
            timer.restart();
            second(file);
            secondSamples.append(microseconds(timer));
        }
        firstPerFont.append(Bench::median(firstSamples));
        secondPerFont.append(Bench::median(secondSamples));
    }
    return {Bench::median(firstPerFont), Bench::median(secondPerFont)};
}

// The floor: open the face, the three names and the glyph count, nothing else.
void freeTypeOnly(FT_Library library, const QString& file)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, QFile::encodeName(file).constData(), 0, &face) != 0)
        return;
    const QString postScript = QString::fromLatin1(FT_Get_Postscript_Name(face));
    const QString family = QString::fromLatin1(face->family_name);
    const QString style = QString::fromLatin1(face->style_name);
    volatile qint64 sink = face->num_glyphs + postScript.size() + family.size() + style.size();
    (void)sink;
    FT_Done_Face(face);
}

QCoro::Task<double> awaitedHit(FontPreviewService* service, QUrl url)
{
    QElapsedTimer timer;
    timer.start();
    co_await service->load(url);
    co_return microseconds(timer);
}

int nothing()
{
    return 0;
}

// The floor of any awaited request: a hop to a one-thread pool and back, doing nothing.
QCoro::Task<double> bareRoundTrip(QThreadPool* pool)
{
    QElapsedTimer timer;
    timer.start();
    co_await QtConcurrent::run(pool, &nothing);
    co_return microseconds(timer);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList files;
    for (const QString& arg : app.arguments().mid(1)) {
        if (FontMetadata::load(QUrl::fromLocalFile(arg)))
            files.append(arg);
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: quillery-bench-metadata FONTFILE...\n");
        return 2;
    }
    Bench::print("fonts", qint64(files.size()));

    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    const auto [loadUs, freeTypeUs] = perFontMedians(
        files, [](const QString& file) { FontMetadata::load(QUrl::fromLocalFile(file)); },
        [library](const QString& file) { freeTypeOnly(library, file); });
    FT_Done_FreeType(library);
    Bench::print("load_us", loadUs);
    Bench::print("freetype_us", freeTypeUs);
    Bench::print("ratio", loadUs / freeTypeUs);

    // Cache hits: every file read once, then asked for again unchanged.
    FontRegistry registry;
    FontPreviewService service(128, &FontMetadata::load, registry);
    for (const QString& file : files)
        QCoro::waitFor(service.load(QUrl::fromLocalFile(file)));
    QThreadPool bare;
    bare.setMaxThreadCount(1);
    QList<double> roundTrips;
    QList<double> turns;
    QList<double> bareTrips;
    for (int round = 0; round < 50; ++round) {
        for (const QString& file : files) {
            const QUrl url = QUrl::fromLocalFile(file);
            roundTrips.append(QCoro::waitFor(awaitedHit(&service, url)));
            QElapsedTimer timer;
            timer.start();
            service.loadSynchronously(url);   // the executor's turn alone; nothing is outstanding
            turns.append(microseconds(timer));
            bareTrips.append(QCoro::waitFor(bareRoundTrip(&bare)));
        }
    }
    Bench::print("cache_hit_us", Bench::median(roundTrips));
    Bench::print("cache_hit_turn_us", Bench::median(turns));
    Bench::print("executor_round_trip_us", Bench::median(bareTrips));

    // One 36 pt line at new axis values each time, as while a slider is dragged. The
    // first variable font given is used, else the first font.
    QString renderFont = files.first();
    QList<VariationAxis> axes;
    for (const QString& file : files) {
        const std::optional<FontMetadata> m = FontMetadata::load(QUrl::fromLocalFile(file));
        if (m && !m->variationAxes.isEmpty()) {
            renderFont = file;
            axes = m->variationAxes;
            break;
        }
    }
    SampleRenderer renderer(registry);
    QImage image(900, 80, QImage::Format_ARGB32_Premultiplied);
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog");
    QList<double> renders;
    QList<double> fills;
    for (int i = 0; i < 200; ++i) {
        SampleStyle style;
        style.font = renderFont;
        style.pointSize = 36;
        for (const VariationAxis& axis : axes)
            style.axes.insert(axis.tag, axis.minValue + (axis.maxValue - axis.minValue) * ((i * 37) % 200) / 199.0);
        QElapsedTimer timer;
        timer.start();
        image.fill(Qt::white);
        QPainter painter(&image);
        const SampleLayout layout = renderer.layout(style, text, 900);
        layout.draw(painter, QPointF(0, 0), Qt::black);
        painter.end();
        renders.append(microseconds(timer) / 1000.0);

        // The floor: filling the same outlines that were already made.
        timer.restart();
        image.fill(Qt::white);
        QPainter again(&image);
        layout.draw(again, QPointF(0, 0), Qt::black);
        again.end();
        fills.append(microseconds(timer) / 1000.0);
    }
    Bench::print("render_ms", Bench::median(renders), 3);
    Bench::print("render_fill_only_ms", Bench::median(fills), 3);
    return 0;
}

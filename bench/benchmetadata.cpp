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

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

namespace {

constexpr int runsPerFont = 21;

double microseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1000.0;
}

// Median over fonts of each font's median.
template<typename Operation>
double perFontMedian(const QStringList& files, Operation operation)
{
    QList<double> perFont;
    for (const QString& file : files) {
        operation(file);   // warm the page cache and the library
        QList<double> samples;
        for (int i = 0; i < runsPerFont; ++i) {
            QElapsedTimer timer;
            timer.start();
            operation(file);
            samples.append(microseconds(timer));
        }
        perFont.append(Bench::median(samples));
    }
    return Bench::median(perFont);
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

    const double loadUs = perFontMedian(files, [](const QString& file) {
        FontMetadata::load(QUrl::fromLocalFile(file));
    });
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    const double freeTypeUs = perFontMedian(files, [library](const QString& file) { freeTypeOnly(library, file); });
    FT_Done_FreeType(library);
    Bench::print("load_us", loadUs);
    Bench::print("freetype_us", freeTypeUs);
    Bench::print("ratio", loadUs / freeTypeUs);

    // Cache hits: every file read once, then asked for again unchanged.
    FontRegistry registry;
    FontPreviewService service(128, &FontMetadata::load, &registry);
    for (const QString& file : files)
        QCoro::waitFor(service.load(QUrl::fromLocalFile(file)));
    QList<double> roundTrips;
    QList<double> turns;
    for (int round = 0; round < 50; ++round) {
        for (const QString& file : files) {
            const QUrl url = QUrl::fromLocalFile(file);
            roundTrips.append(QCoro::waitFor(awaitedHit(&service, url)));
            QElapsedTimer timer;
            timer.start();
            service.loadSynchronously(url);   // the executor's turn alone; nothing is outstanding
            turns.append(microseconds(timer));
        }
    }
    Bench::print("cache_hit_us", Bench::median(roundTrips));
    Bench::print("cache_hit_turn_us", Bench::median(turns));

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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/samplerenderer.h"

#include "platform/harfbuzzface.h"
#include "services/fontregistry.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

using AxisValues = QList<HarfBuzzFace::AxisValue>;
using ShapedRun = HarfBuzzFace::ShapedRun;

// Spaces where a line may break; the no-break ones are not.
bool isBreakingSpace(char16_t c)
{
    if (c == u'\u00A0' || c == u'\u2007' || c == u'\u202F')
        return false;
    return c == u' ' || c == u'\t' || QChar(c).category() == QChar::Separator_Space;
}

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\u2028' || c == u'\u2029';
}

// A piece of the text: [from, from + length) in UTF-16 units.
struct TextRange
{
    qsizetype from = 0;
    qsizetype length = 0;
};

// Glyphs [from, to) of a shaped run, in visual order.
struct GlyphRange
{
    qsizetype from = 0;
    qsizetype to = 0;
};

// The vertical measures of every line, in font units.
struct LineBox
{
    qreal ascender = 0;
    qreal height = 0;
};

// The text between line breaks; a text ending in a line break ends in an empty paragraph.
QList<TextRange> paragraphsOf(const QString& text)
{
    QList<TextRange> paragraphs;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && !isLineBreak(text.at(end).unicode()))
            ++end;
        paragraphs.append({start, end - start});
        start = end + 1;
    }
    return paragraphs;
}

LineBox lineBoxOf(const HarfBuzzFace::Instance& font, unsigned int upem)
{
    const HarfBuzzFace::LineMetrics metrics = font.lineMetrics();
    const qreal height = metrics.ascender - metrics.descender + metrics.lineGap;
    // A damaged font can claim any extents; keep the layout usable.
    if (!(height > 0) || height > 10.0 * upem || metrics.ascender < 0 || metrics.ascender > height)
        return {0.9 * upem, 1.2 * upem};
    return {metrics.ascender, height};
}

int missingGlyphsIn(const ShapedRun& run)
{
    return int(std::count_if(run.glyphs.cbegin(), run.glyphs.cend(),
                             [](const HarfBuzzFace::ShapedGlyph& g) { return g.glyph == 0; }));
}

// Line breaking. Splits one shaped paragraph into lines no wider than limit (font
// units; 0 means no limit) and returns each line's glyphs in visual order, top line
// first. Lines break after the last space that fits, or else between glyphs, but never
// inside a cluster (a letter and its marks, a ligature); spaces may hang past the
// edge, and the spaces at the start of a wrapped line are dropped. Right-to-left text
// is broken in its logical order. An empty paragraph is one empty line.
QList<GlyphRange> breakLines(const ShapedRun& run, const QString& text, qreal limit)
{
    const qsizetype count = run.glyphs.size();
    if (count == 0)
        return {GlyphRange{}};
    // Glyphs come in visual order; lines are broken in logical order.
    auto glyphAt = [&](qsizetype logical) -> const HarfBuzzFace::ShapedGlyph& {
        return run.glyphs[run.rightToLeft ? count - 1 - logical : logical];
    };
    auto isSpace = [&](qsizetype logical) { return isBreakingSpace(text.at(glyphAt(logical).cluster).unicode()); };
    auto sameCluster = [&](qsizetype a, qsizetype b) { return glyphAt(a).cluster == glyphAt(b).cluster; };

    QList<GlyphRange> lines;
    qsizetype lineStart = 0;
    while (lineStart < count) {
        qsizetype i = lineStart;
        qsizetype lastSpace = lineStart;
        qreal x = 0;
        for (; i < count; ++i) {
            const qreal advance = glyphAt(i).xAdvance;
            if (isSpace(i))
                lastSpace = i;
            else if (limit > 0 && i > lineStart && x + advance > limit)
                break;
            x += advance;
        }
        if (i < count && lastSpace <= lineStart) {
            qsizetype boundary = i;
            while (boundary > lineStart && sameCluster(boundary, boundary - 1))
                --boundary;
            if (boundary == lineStart) {   // the first cluster alone is too wide: keep it whole
                boundary = lineStart + 1;
                while (boundary < count && sameCluster(boundary, boundary - 1))
                    ++boundary;
            }
            i = boundary;
        }
        const qsizetype lineEnd = i == count ? count : lastSpace > lineStart ? lastSpace : i;
        lines.append(run.rightToLeft ? GlyphRange{count - lineEnd, count - lineStart} : GlyphRange{lineStart, lineEnd});
        lineStart = lineEnd;
        if (lineStart < count && lineStart > 0) {
            while (lineStart < count && isSpace(lineStart))
                ++lineStart;
        }
    }
    return lines;
}

// Placement. Appends the outlines of one line's glyphs, moved into place and scaled to
// pixels with y down, to glyphs, and returns the line's ink width in font units
// (trailing spaces left out). baseline is the line's baseline in font units with y up.
// outlineOf(glyph) gives a glyph's outline in font units.
template<typename OutlineOf>
qreal placeLine(const ShapedRun& run, GlyphRange line, const QString& text, qreal baseline, qreal scale,
                OutlineOf&& outlineOf, QList<QPainterPath>& glyphs)
{
    qreal x = 0;
    qreal inkRight = 0;
    for (qsizetype i = line.from; i < line.to; ++i) {
        const HarfBuzzFace::ShapedGlyph& g = run.glyphs[i];
        const QPainterPath outline = outlineOf(g.glyph);
        if (!outline.isEmpty()) {
            const QTransform place(scale, 0, 0, -scale, (x + g.xOffset) * scale, -(baseline + g.yOffset) * scale);
            QPainterPath placed = place.map(outline);
            placed.setFillRule(Qt::WindingFill);
            glyphs.append(std::move(placed));
        }
        x += g.xAdvance;
        if (!isBreakingSpace(text.at(g.cluster).unicode()))
            inkRight = x;
    }
    return inkRight;
}

HarfBuzzFace::ShapingOptions shapingOptionsOf(const SampleStyle& style)
{
    HarfBuzzFace::ShapingOptions options;
    for (auto it = style.features.constBegin(); it != style.features.constEnd(); ++it) {
        const quint32 tag = HarfBuzzFace::tagFrom(it.key());
        if (tag != 0 && it.value() >= 0)
            options.features.append({tag, quint32(it.value())});
    }
    options.script = HarfBuzzFace::tagFrom(style.script);
    options.language = HarfBuzzFace::tagFrom(style.language);
    return options;
}

} // namespace

// Outlines of recently drawn glyphs, per face and variation setting. A slider drag
// makes a new setting for every frame, so only a few settings are worth keeping.
struct SampleRenderer::GlyphCache
{
    struct Set
    {
        // Weak, so that the cache never keeps the bytes of a font the registry let go;
        // a weak pointer also cannot be mistaken for a new face at the same address.
        std::weak_ptr<const HarfBuzzFace> face;
        AxisValues axes;
        QHash<quint32, QPainterPath> glyphs;

        QPainterPath outline(const HarfBuzzFace::Instance& font, quint32 glyph)
        {
            if (const auto it = glyphs.constFind(glyph); it != glyphs.constEnd())
                return *it;
            if (glyphs.size() >= maximumGlyphsPerSet)
                glyphs.clear();
            return *glyphs.insert(glyph, font.outline(glyph));
        }
    };
    static constexpr int maximumSets = 4;
    static constexpr int maximumGlyphsPerSet = 8192;
    QList<Set> sets;   // most recent first

    Set& setFor(const std::shared_ptr<const HarfBuzzFace>& face, const AxisValues& axes)
    {
        for (qsizetype i = 0; i < sets.size(); ++i) {
            const Set& set = sets[i];
            const bool sameFace = !set.face.owner_before(face) && !face.owner_before(set.face);
            if (sameFace && set.axes == axes) {
                if (i > 0)
                    sets.move(i, 0);
                return sets.first();
            }
        }
        if (sets.size() >= maximumSets)
            sets.removeLast();
        sets.prepend(Set{face, axes, {}});
        return sets.first();
    }
};

SampleRenderer::SampleRenderer(const FontRegistry& registry)
    : fonts(registry), cache(std::make_unique<GlyphCache>())
{
}

SampleRenderer::~SampleRenderer() = default;

SampleLayout SampleRenderer::layout(const SampleStyle& style, const QString& text, qreal width)
{
    SampleLayout result;
    const std::shared_ptr<const RegisteredFont> registered = fonts.find(style.font);
    if (!registered || !registered->face)
        return result;
    result.fontFound = true;
    if (!std::isfinite(style.pointSize) || style.pointSize <= 0)
        return result;

    const std::shared_ptr<const HarfBuzzFace>& face = registered->face;
    const unsigned int upem = face->unitsPerEm();
    const qreal scale = qMin(style.pointSize, 100000.0) / upem;   // pixels per font unit
    const AxisValues axes = HarfBuzzFace::axisValues(style.axes);
    const HarfBuzzFace::Instance font(*face, axes);
    GlyphCache::Set& cached = cache->setFor(face, axes);
    auto outlineOf = [&](quint32 glyph) { return cached.outline(font, glyph); };

    const LineBox box = lineBoxOf(font, upem);
    result.lineHeight = box.height * scale;
    const qreal limit = std::isfinite(width) && width > 0 ? width / scale : 0;
    qreal widest = 0;
    const HarfBuzzFace::ShapingOptions options = shapingOptionsOf(style);
    for (const TextRange& paragraph : paragraphsOf(text)) {
        const ShapedRun run = font.shape(text, paragraph.from, paragraph.length, options);
        result.missingGlyphs += missingGlyphsIn(run);
        for (const GlyphRange& line : breakLines(run, text, limit)) {
            const qreal baseline = -(box.ascender + result.lineCount * box.height);
            widest = qMax(widest, placeLine(run, line, text, baseline, scale, outlineOf, result.glyphs));
            ++result.lineCount;
        }
    }
    result.width = widest * scale;
    result.height = result.lineCount * result.lineHeight;
    return result;
}

qreal SampleRenderer::draw(QPainter& painter, const QPointF& origin, const SampleStyle& style,
                           const QString& text, qreal width, const QColor& colour)
{
    const SampleLayout laidOut = layout(style, text, width);
    laidOut.draw(painter, origin, colour);
    return laidOut.height;
}

QList<char32_t> SampleRenderer::codePoints(const QString& font) const
{
    const std::shared_ptr<const RegisteredFont> registered = fonts.find(font);
    return registered && registered->face ? registered->face->codePoints() : QList<char32_t>();
}

bool SampleRenderer::hasCharacter(const QString& font, char32_t codePoint) const
{
    const std::shared_ptr<const RegisteredFont> registered = fonts.find(font);
    return registered && registered->face && registered->face->hasCharacter(codePoint);
}

SampleRenderer::Glyph SampleRenderer::glyph(const SampleStyle& style, quint32 glyphId)
{
    Glyph result;
    const std::shared_ptr<const RegisteredFont> registered = fonts.find(style.font);
    if (!registered || !registered->face || !std::isfinite(style.pointSize) || style.pointSize <= 0)
        return result;
    const std::shared_ptr<const HarfBuzzFace>& face = registered->face;
    if (glyphId >= face->glyphCount())
        return result;
    const unsigned int upem = face->unitsPerEm();
    const qreal scale = qMin(style.pointSize, 100000.0) / upem;
    const AxisValues axes = HarfBuzzFace::axisValues(style.axes);
    const HarfBuzzFace::Instance font(*face, axes);
    const QPainterPath outline = cache->setFor(face, axes).outline(font, glyphId);
    result.outline = QTransform(scale, 0, 0, -scale, 0, 0).map(outline);
    result.outline.setFillRule(Qt::WindingFill);
    result.advance = font.advance(glyphId) * scale;
    const LineBox box = lineBoxOf(font, upem);
    result.ascender = box.ascender * scale;
    result.lineHeight = box.height * scale;
    return result;
}

QPainterPath SampleLayout::outline() const
{
    QPainterPath all;
    all.setFillRule(Qt::WindingFill);
    for (const QPainterPath& glyph : glyphs)
        all.addPath(glyph);
    return all;
}

void SampleLayout::draw(QPainter& painter, const QPointF& origin, const QColor& colour) const
{
    if (glyphs.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(origin);
    const QBrush brush(colour);
    for (const QPainterPath& glyph : glyphs)
        painter.fillPath(glyph, brush);
    painter.restore();
}

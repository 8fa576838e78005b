// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/samplerenderer.h"

#include "platform/harfbuzzface.h"
#include "services/fontregistry.h"

#include <QPainter>
#include <QTransform>

#include <hb.h>

#include <algorithm>
#include <cmath>

namespace {

// Outline callbacks that append to a QPainterPath, in font units with y up.
void moveTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*)
{
    static_cast<QPainterPath*>(data)->moveTo(x, y);
}
void lineTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*)
{
    static_cast<QPainterPath*>(data)->lineTo(x, y);
}
void quadraticTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y, void*)
{
    static_cast<QPainterPath*>(data)->quadTo(cx, cy, x, y);
}
void cubicTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y,
             float x, float y, void*)
{
    static_cast<QPainterPath*>(data)->cubicTo(c1x, c1y, c2x, c2y, x, y);
}
void closePath(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*)
{
    static_cast<QPainterPath*>(data)->closeSubpath();
}

hb_draw_funcs_t* pathFuncs()
{
    static hb_draw_funcs_t* const funcs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(f, moveTo, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(f, lineTo, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(f, quadraticTo, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(f, cubicTo, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(f, closePath, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

// Sorted by tag, so that equal settings give equal cache keys.
QList<hb_variation_t> variationsOf(const QHash<QString, double>& axes)
{
    QList<hb_variation_t> variations;
    for (auto it = axes.begin(); it != axes.end(); ++it) {
        const QByteArray tag = it.key().toLatin1();
        if (tag.isEmpty() || tag.size() > 4 || !std::isfinite(it.value()))
            continue;
        variations.append({hb_tag_from_string(tag.constData(), int(tag.size())), float(it.value())});
    }
    std::sort(variations.begin(), variations.end(),
              [](const hb_variation_t& a, const hb_variation_t& b) { return a.tag < b.tag; });
    return variations;
}

QByteArray keyOf(const QList<hb_variation_t>& variations)
{
    return QByteArray(reinterpret_cast<const char*>(variations.constData()),
                      qsizetype(variations.size() * sizeof(hb_variation_t)));
}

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

} // namespace

// Outlines of recently drawn glyphs, per face and variation setting. A slider drag
// makes a new setting for every frame, so only a few settings are worth keeping.
struct SampleRenderer::GlyphCache
{
    struct Set
    {
        std::shared_ptr<const HarfBuzzFace> face;   // kept alive so the key stays unique
        QByteArray variations;
        QHash<hb_codepoint_t, QPainterPath> glyphs;
    };
    static constexpr int maximumSets = 4;
    static constexpr int maximumGlyphsPerSet = 8192;
    QList<Set> sets;   // most recent first

    Set& setFor(const std::shared_ptr<const HarfBuzzFace>& face, const QByteArray& variations)
    {
        for (qsizetype i = 0; i < sets.size(); ++i) {
            if (sets[i].face == face && sets[i].variations == variations) {
                if (i > 0)
                    sets.move(i, 0);
                return sets.first();
            }
        }
        if (sets.size() >= maximumSets)
            sets.removeLast();
        sets.prepend(Set{face, variations, {}});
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
    const int upem = int(face->unitsPerEm());
    const qreal scale = qMin(style.pointSize, 100000.0) / upem;   // pixels per font unit

    hb_font_t* font = hb_font_create(face->face());
    // Positions and outlines in font units, so that cached outlines serve every size;
    // each glyph is scaled to pixels as it is placed.
    hb_font_set_scale(font, upem, upem);
    const QList<hb_variation_t> variations = variationsOf(style.axes);
    hb_font_set_variations(font, variations.constData(), unsigned(variations.size()));
    GlyphCache::Set& glyphs = cache->setFor(face, keyOf(variations));

    hb_font_extents_t extents {};
    hb_font_get_h_extents(font, &extents);
    qreal ascender = extents.ascender;
    qreal lineHeight = qreal(extents.ascender) - extents.descender + extents.line_gap;
    // A damaged font can claim any extents; keep the layout usable.
    if (!(lineHeight > 0) || lineHeight > 10.0 * upem || ascender < 0 || ascender > lineHeight) {
        ascender = 0.9 * upem;
        lineHeight = 1.2 * upem;
    }
    result.lineHeight = lineHeight * scale;

    const bool wraps = std::isfinite(width) && width > 0;
    const qreal limit = wraps ? width / scale : 0;
    qreal widest = 0;
    hb_buffer_t* buffer = hb_buffer_create();

    // Places glyphs [from, to) of the shaped buffer on line number result.lineCount.
    auto placeLine = [&](const hb_glyph_info_t* info, const hb_glyph_position_t* pos, unsigned from,
                         unsigned to) {
        const qreal baseline = -(ascender + result.lineCount * lineHeight);
        qreal x = 0;
        qreal inkRight = 0;
        for (unsigned i = from; i < to; ++i) {
            const hb_codepoint_t glyph = info[i].codepoint;
            auto it = glyphs.glyphs.constFind(glyph);
            if (it == glyphs.glyphs.constEnd()) {
                QPainterPath outline;
                hb_font_get_glyph_shape(font, glyph, pathFuncs(), &outline);
                if (glyphs.glyphs.size() >= GlyphCache::maximumGlyphsPerSet)
                    glyphs.glyphs.clear();
                it = glyphs.glyphs.insert(glyph, outline);
            }
            if (!it->isEmpty()) {
                // Font units with y up to pixels with y down, in place on the line.
                const QTransform place(scale, 0, 0, -scale, (x + pos[i].x_offset) * scale,
                                       -(baseline + pos[i].y_offset) * scale);
                QPainterPath placed = place.map(*it);
                placed.setFillRule(Qt::WindingFill);
                result.glyphs.append(std::move(placed));
            }
            x += pos[i].x_advance;
            if (!isBreakingSpace(text.at(qsizetype(info[i].cluster)).unicode()))
                inkRight = x;
        }
        widest = qMax(widest, inkRight);
        ++result.lineCount;
    };

    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && !isLineBreak(text.at(end).unicode()))
            ++end;

        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()),
                            unsigned(start), int(end - start));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        const bool rtl = HB_DIRECTION_IS_BACKWARD(hb_buffer_get_direction(buffer));
        // Glyphs come in visual order; lines are broken in logical order.
        auto glyphAt = [&](unsigned logical) { return rtl ? count - 1 - logical : logical; };
        auto isSpace = [&](unsigned logical) {
            return isBreakingSpace(text.at(qsizetype(info[glyphAt(logical)].cluster)).unicode());
        };
        for (unsigned i = 0; i < count; ++i) {
            if (info[i].codepoint == 0)
                ++result.missingGlyphs;
        }

        if (count == 0)
            placeLine(info, pos, 0, 0);
        unsigned lineStart = 0;
        while (lineStart < count) {
            unsigned i = lineStart;
            unsigned lastSpace = lineStart;
            qreal x = 0;
            for (; i < count; ++i) {
                const qreal advance = pos[glyphAt(i)].x_advance;
                if (isSpace(i)) {
                    lastSpace = i;   // spaces may hang past the edge
                } else if (wraps && i > lineStart && x + advance > limit) {
                    break;
                }
                x += advance;
            }
            // Break after the last space that fits, or else between glyphs, but never
            // inside a cluster (a letter and its marks, a ligature).
            auto sameCluster = [&](unsigned a, unsigned b) {
                return info[glyphAt(a)].cluster == info[glyphAt(b)].cluster;
            };
            if (i < count && lastSpace <= lineStart) {
                unsigned boundary = i;
                while (boundary > lineStart && sameCluster(boundary, boundary - 1))
                    --boundary;
                if (boundary == lineStart) {   // the first cluster alone is too wide: keep it whole
                    boundary = lineStart + 1;
                    while (boundary < count && sameCluster(boundary, boundary - 1))
                        ++boundary;
                }
                i = boundary;
            }
            const unsigned lineEnd = i == count ? count : lastSpace > lineStart ? lastSpace : i;
            if (rtl)
                placeLine(info, pos, count - lineEnd, count - lineStart);
            else
                placeLine(info, pos, lineStart, lineEnd);
            lineStart = lineEnd;
            if (lineStart < count && lineStart > 0) {
                while (lineStart < count && isSpace(lineStart))
                    ++lineStart;
            }
        }
        start = end + 1;
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);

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
    if (!registered || !registered->face)
        return false;
    hb_font_t* hbFont = hb_font_create(registered->face->face());
    hb_codepoint_t glyph = 0;
    const bool found = hb_font_get_nominal_glyph(hbFont, codePoint, &glyph);
    hb_font_destroy(hbFont);
    return found;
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

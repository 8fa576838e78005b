// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <memory>

class FontRegistry;
class HarfBuzzFace;
class QPainter;

// How to draw sample text: a registered font, a size and variation axis values.
struct SampleStyle
{
    // A path registered in the FontRegistry, or a PostScript name (see FontRegistry::find).
    // The path is the safer key: two versions of a font share their PostScript name.
    QString font;
    // 1 pt is one device-independent pixel, the way desktop toolkits treat points on
    // screen; the painter's device pixel ratio takes care of high-density screens.
    double pointSize = 36;
    // Axis tag ("wght") to value. Values outside an axis's range are clamped by the
    // font; unknown tags and values that are not finite are ignored.
    QHash<QString, double> axes;
    // OpenType feature tag ("liga", "ss01") to value: 0 off, 1 on, more for an
    // alternate. Features not listed keep the shaper's default; unknown tags are ignored.
    QMap<QString, int> features;
    // OpenType script and language tags to shape with ("cyrl", "SRB "); empty ones are
    // guessed from the text.
    QString script;
    QString language;
};

// Text shaped and laid out in one font: glyph outlines in device-independent pixels,
// the top left of the first line at (0, 0), y growing downwards.
struct SampleLayout
{
    bool fontFound = false;   // false when the style's font is not registered
    int lineCount = 0;
    qreal width = 0;          // of the widest line, without trailing spaces
    qreal height = 0;         // lineCount times the font's line height
    qreal lineHeight = 0;     // ascender + descender + line gap
    int missingGlyphs = 0;    // characters the font has no glyph for (drawn as its .notdef)
    // One outline per drawn glyph, in place, each with Qt::WindingFill so that
    // overlapping contours (common in variable fonts) stay filled. Kept apart because
    // QPainter fills many small paths much faster than one large one.
    QList<QPainterPath> glyphs;

    // All glyphs as one path.
    QPainterPath outline() const;
    // Fills the outlines with their top left at origin. Draws nothing for an empty layout.
    void draw(QPainter& painter, const QPointF& origin, const QColor& colour) const;
};

// Draws text in fonts of a FontRegistry at any variation setting, shaping with
// HarfBuzz and filling the outlines with QPainter, so the result is exact at every
// axis value and needs no font to be installed.
//
// Lines break at spaces to fit a width; a word wider than the line breaks between
// glyphs; a line feed always starts a new line. Right-to-left text is broken in its
// logical order; mixed-direction lines are not reordered. Missing characters are drawn
// with the font's .notdef glyph; no other font stands in.
//
// An empty text gives one empty line: no ink, the height of one line, so a preview does
// not jump when its text is cleared.
//
// Glyph outlines are cached for the last few fonts and variation settings; the cache
// never keeps a font's bytes in memory after the registry let go of them. For the GUI
// thread: one renderer is not to be used by two threads at once.
class SampleRenderer final
{
public:
    // The registry must outlive the renderer.
    explicit SampleRenderer(const FontRegistry& registry);
    ~SampleRenderer();
    SampleRenderer(const SampleRenderer&) = delete;
    SampleRenderer& operator=(const SampleRenderer&) = delete;

    // Lays text out to fit width (pixels); a width that is not positive and finite
    // means no wrapping. An unknown font gives a layout with fontFound false and height 0.
    SampleLayout layout(const SampleStyle& style, const QString& text, qreal width = 0);

    // Lays out and draws in one go; returns the height used.
    qreal draw(QPainter& painter, const QPointF& origin, const SampleStyle& style, const QString& text,
               qreal width, const QColor& colour);

    // Every code point the font maps, ascending; empty for an unknown font.
    QList<char32_t> codePoints(const QString& font) const;
    // Whether the font maps the code point to a glyph.
    bool hasCharacter(const QString& font, char32_t codePoint) const;

    // One glyph's outline, scaled to the style's size, with the origin on the baseline
    // and y down; advance and ascender in pixels too. Empty for an unknown font or glyph.
    struct Glyph
    {
        QPainterPath outline;
        qreal advance = 0;
        qreal ascender = 0;
        qreal lineHeight = 0;
    };
    Glyph glyph(const SampleStyle& style, quint32 glyphId);

private:
    struct GlyphCache;
    const FontRegistry& fonts;
    std::unique_ptr<GlyphCache> cache;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QString>

#include <memory>

struct hb_face_t;
struct hb_font_t;

// One face of a font file (face 0 unless asked otherwise) held in memory and opened with
// HarfBuzz, for shaping and drawing.
//
// The file is read whole when the face is made, so later changes to the file (or its
// removal) cannot affect, or crash, a face in use. The bytes live in memory of the
// face's own that goes back to the system when the last shared_ptr goes, so dropping
// a face really lowers the resident size. A face is immutable: it may be used from
// several threads at once.
class HarfBuzzFace final
{
public:
    // One variation axis value: the tag's four characters, the first in the most
    // significant byte.
    struct AxisValue
    {
        quint32 tag = 0;
        float value = 0;
        friend bool operator==(const AxisValue&, const AxisValue&) = default;
    };

    // One glyph of a shaped run, in font units.
    struct ShapedGlyph
    {
        quint32 glyph = 0;     // 0 is the font's .notdef: the character is missing
        quint32 cluster = 0;   // index of the first UTF-16 unit of its character in the text
        qint32 xAdvance = 0;
        qint32 xOffset = 0;
        qint32 yOffset = 0;
    };

    // Shaped text in visual order (left to right on the line).
    struct ShapedRun
    {
        QList<ShapedGlyph> glyphs;
        bool rightToLeft = false;
    };

    // A feature setting for the whole text: the tag as above, 0 off, 1 on, higher values
    // pick an alternate.
    struct FeatureValue
    {
        quint32 tag = 0;
        quint32 value = 0;
        friend bool operator==(const FeatureValue&, const FeatureValue&) = default;
    };

    // How to shape beyond the text itself. A script or language of 0 is guessed from
    // the characters (the language from the default one). Script and language are
    // OpenType tags ("cyrl", "SRB "); a script tag the shaper does not know is guessed.
    struct ShapingOptions
    {
        QList<FeatureValue> features;
        quint32 script = 0;
        quint32 language = 0;
        friend bool operator==(const ShapingOptions&, const ShapingOptions&) = default;
    };

    // A feature of the font's GSUB or GPOS table. The font's own name for it (stylistic
    // sets and character variants may have one) in the user's language, else English,
    // else empty.
    struct LayoutFeature
    {
        quint32 tag = 0;
        QString fontName;
    };

    // A script of the font's layout tables with the languages it has systems for
    // (not counting the default one), both as OpenType tags, each list sorted.
    struct LayoutScript
    {
        quint32 script = 0;
        QList<quint32> languages;
    };

    // A glyph and the code point that maps to it; a glyph reached by several code points
    // appears once per code point.
    struct MappedGlyph
    {
        char32_t codePoint = 0;
        quint32 glyph = 0;
    };

    // Ascender (up, positive), descender (down, usually negative) and line gap, in font units.
    struct LineMetrics
    {
        qreal ascender = 0;
        qreal descender = 0;
        qreal lineGap = 0;
    };

    // The face at one variation setting, for shaping and outlines in font units. Made
    // for one layout and dropped; the face must outlive it. Not for two threads at once.
    class Instance final
    {
    public:
        Instance(const HarfBuzzFace& face, const QList<AxisValue>& axes);
        ~Instance();
        Instance(const Instance&) = delete;
        Instance& operator=(const Instance&) = delete;

        LineMetrics lineMetrics() const;
        // Shapes text[from, from + length) with the rest of text as context; direction,
        // and what options leave open of script and language, are guessed from the
        // characters.
        ShapedRun shape(const QString& text, qsizetype from, qsizetype length,
                        const ShapingOptions& options) const;
        ShapedRun shape(const QString& text, qsizetype from, qsizetype length) const;
        // The glyph's outline in font units with y up; empty for a glyph without ink.
        QPainterPath outline(quint32 glyph) const;
        // The glyph's horizontal advance in font units.
        qint32 advance(quint32 glyph) const;

    private:
        hb_font_t* font;
    };

    // Null when the file cannot be read or HarfBuzz finds no glyphs in it. faceIndex
    // picks a face of a collection (.ttc, .otc); the face is then that one throughout.
    static std::shared_ptr<const HarfBuzzFace> open(const QString& path, unsigned int faceIndex = 0);
    // Another face of the same file, over the same bytes (nothing is read or copied);
    // null when the file has no such face with glyphs.
    std::shared_ptr<const HarfBuzzFace> otherFace(unsigned int faceIndex) const;
    // The same for bytes already in memory (they are copied).
    static std::shared_ptr<const HarfBuzzFace> fromBytes(const QByteArray& bytes);

    // Axis values sorted by tag, so that equal settings compare equal. Tags that are
    // not one to four Latin-1 characters and values that are not finite are left out.
    static QList<AxisValue> axisValues(const QHash<QString, double>& axes);

    ~HarfBuzzFace();
    HarfBuzzFace(const HarfBuzzFace&) = delete;
    HarfBuzzFace& operator=(const HarfBuzzFace&) = delete;

    // The font's bytes. They do not own their memory: valid only while the face lives.
    const QByteArray& bytes() const { return data; }
    qint64 byteCount() const { return qint64(data.size()); }
    unsigned int unitsPerEm() const;
    unsigned int glyphCount() const;
    // Every code point the font maps to a glyph, in ascending order.
    QList<char32_t> codePoints() const;
    // Whether the font maps the code point to a glyph.
    bool hasCharacter(char32_t codePoint) const;
    // Every mapped code point with its glyph, by code point.
    QList<MappedGlyph> glyphMapping() const;

    // The features of GSUB and GPOS together, each tag once, sorted by tag.
    QList<LayoutFeature> layoutFeatures() const;
    // The scripts of GSUB and GPOS together, sorted by tag; "DFLT" is left out.
    QList<LayoutScript> layoutScripts() const;

    // A tag as text ("liga", "SRB "), and back: up to four Latin-1 characters, padded
    // with spaces; 0 for an empty or longer text.
    static QString tagText(quint32 tag);
    static quint32 tagFrom(QStringView text);

private:
    HarfBuzzFace() = default;
    // The face over the first length bytes of memory; null when HarfBuzz finds no glyphs.
    static std::shared_ptr<const HarfBuzzFace> adopt(std::shared_ptr<char> memory, qsizetype length,
                                                     unsigned int faceIndex = 0);
    std::shared_ptr<char> memory;
    QByteArray data;
    hb_face_t* hbFace = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

struct hb_face_t;

// Face 0 of a font file held in memory and opened with HarfBuzz, for shaping and drawing.
//
// The file is read whole when the face is made, so later changes to the file (or its
// removal) cannot affect, or crash, a face in use. A face is immutable: it may be used
// from several threads at once and lives as long as its last shared_ptr.
class HarfBuzzFace final
{
public:
    // Null when the file cannot be read or HarfBuzz finds no glyphs in it.
    static std::shared_ptr<const HarfBuzzFace> open(const QString& path);
    // The same for bytes already in memory.
    static std::shared_ptr<const HarfBuzzFace> fromBytes(const QByteArray& bytes);

    ~HarfBuzzFace();
    HarfBuzzFace(const HarfBuzzFace&) = delete;
    HarfBuzzFace& operator=(const HarfBuzzFace&) = delete;

    hb_face_t* face() const { return hbFace; }
    const QByteArray& bytes() const { return data; }
    unsigned int unitsPerEm() const;
    unsigned int glyphCount() const;
    // Every code point the font maps to a glyph, in ascending order.
    QList<char32_t> codePoints() const;

private:
    HarfBuzzFace() = default;
    QByteArray data;
    hb_face_t* hbFace = nullptr;
};

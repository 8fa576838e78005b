// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/facerecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Reads every face of a font held in memory: fontconfig (FcFreeTypeQueryFace, the
// per-face form of what the desktop's font cache stores) gives languages, spacing,
// format and colour; the character map, the name, OS/2, variation and OpenType layout
// tables come through FreeType. As in fontconfig's own cache, the later faces of a
// collection get the languages of the first; their coverage is their own.
//
// Safe on any number of threads at once (each thread uses its own FreeType library).
// Never prints; a damaged font yields fewer faces or fewer facts, never a crash.
namespace FontFaces {

// One Unicode range, both ends included.
struct CodePointRange
{
    char32_t first = 0;
    char32_t last = 0;
    friend bool operator==(const CodePointRange&, const CodePointRange&) = default;
};

struct Face
{
    FaceRecord record;              // path and file facts left empty
    QList<CodePointRange> coverage; // ascending, not overlapping
};

struct Result
{
    QList<Face> faces;
    QString error;   // why there are no faces; empty when there are some
};

// At most this many faces are read from one collection file.
constexpr int maxFaces = 256;

// path only names the font to fontconfig; the bytes are all that is read.
Result read(const QByteArray& bytes, const QString& path);

// The pieces of read(), for a caller that reads the faces of one collection on several
// threads at once:
// The number of faces (at most maxFaces), or 0 when the bytes are not a font.
int faceCount(const QByteArray& bytes);
// One face; nothing when it cannot be opened. askFontconfig for the first face of a
// file only: a later face gets the first one's languages and format through
// takeCollectionFacts() instead.
std::optional<Face> readFace(const QByteArray& bytes, const QString& path, int index, bool askFontconfig);
void takeCollectionFacts(Face& later, const Face& first);

} // namespace FontFaces

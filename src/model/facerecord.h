// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What the face index knows about one face of a font file: a plain value, copied freely.
//
// A collection (.ttc, .otc) gives one record per face; a variable font gives one record
// for its default instance, with its axes and the number of its named instances (the
// instances are not records of their own). Texts are empty when the font does not say.
struct FaceRecord
{
    // Where the face is.
    QString path;             // the font file, exactly as the library scan found it
    int faceIndex = 0;        // the face's index inside the file, 0 for a single font

    // Names: the best English record of the font's name table.
    QString family;           // typographic family (name ID 16), else name ID 1
    QString style;            // typographic subfamily (17), else 2
    QString fullName;         // name ID 4
    QString postScriptName;   // name ID 6
    QString version;          // name ID 5, e.g. "Version 2.37"
    QString designer;         // name ID 9
    QString manufacturer;     // name ID 8, the foundry
    QString vendorId;         // OS/2 achVendID, four characters with trailing spaces removed
    QString licenseDescription;   // name ID 13
    QString licenseUrl;       // name ID 14

    // Style classes from the OS/2 table; 0 when the font has no OS/2 table.
    int weightClass = 0;      // usWeightClass, 1-1000 (400 regular, 700 bold)
    int widthClass = 0;       // usWidthClass, 1-9 (5 normal)
    bool italic = false;      // fsSelection ITALIC or the head table's italic bit
    bool oblique = false;     // fsSelection OBLIQUE
    bool monospace = false;   // fontconfig's spacing: mono or charcell
    bool color = false;       // colour glyphs (COLR, CBDT, sbix, SVG)

    // Variation.
    QStringList axes;         // axis tags in the font's order ("wght", "slnt"); empty when static
    int namedInstances = 0;   // named instances of a variable font
    bool isVariable() const { return !axes.isEmpty(); }

    QString format;           // fontconfig's format: "TrueType", "CFF", "Type 1", "PCF", ...
    int glyphCount = 0;
    qint64 codePointCount = 0;   // Unicode code points the face maps to a glyph

    // Coverage as fontconfig and OpenType describe it, each list sorted.
    QStringList languages;    // fontconfig language tags the face supports ("en", "ru", "zh-cn")
    QStringList scripts;      // OpenType script tags of GSUB and GPOS ("cyrl", "latn")
    QStringList features;     // OpenType feature tags of GSUB and GPOS ("kern", "liga", "smcp")

    // Facts of the file the face is in (the same for every face of one file).
    qint64 fileSize = 0;
    QByteArray contentHash;   // XXH3-128 of the file's bytes, 16 bytes, big-endian

    friend bool operator==(const FaceRecord&, const FaceRecord&) = default;
};

// A font file the index could not read, and why. Not retried until the file changes.
struct UnreadableFontFile
{
    QString path;
    QString reason;   // one line, e.g. "Not a font file" or "File is empty"
    friend bool operator==(const UnreadableFontFile&, const UnreadableFontFile&) = default;
};

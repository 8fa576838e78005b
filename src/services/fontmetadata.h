// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QUrl>

#include <optional>

// One variation axis of a font, identified by id.
struct VariationAxis
{
    // The axis tag packed into four bytes, the first character in the most significant.
    quint32 id = 0;
    // The axis name from the font's name table; the tag when the font names none.
    QString name;
    // The four characters of id, most significant first, each byte one Latin-1 character.
    QString tag;
    double minValue = 0;
    double maxValue = 0;
    double defaultValue = 0;
};

// What the metadata reader tells about one font file. A plain value.
struct FontMetadata
{
    QString postScriptName;   // as FreeType reports it; may be empty
    QString familyName;       // typographic family (name ID 16), else name ID 1
    QString styleName;        // typographic subfamily (17), else 2; "Regular" when none
    QString fullName;         // name ID 4, else the family and style names
    qint64 glyphCount = 0;
    QString fileSize;         // e.g. "760 kB", or "Unknown"
    QString fileType;         // one of six names chosen by the file extension
    QList<VariationAxis> variationAxes;   // in the font's order; empty for a static font

    // Reads the font at a local file URL. For a collection (.ttc, .otc, .dfont) the first
    // face is reported. Nothing when the path is not a readable regular file or is not a
    // font; every later fact falls back to a default instead. Never throws or prints;
    // safe to call on any thread, several at once.
    static std::optional<FontMetadata> load(const QUrl& from);

    // "TrueType Font", "OpenType Font", "TrueType Collection", "OpenType Collection",
    // "Data Fork Suitcase" for ttf, otf, ttc, otc, dfont in any letter case; else
    // "Font File". Only the name counts, never the content.
    static QString fileTypeFor(const QString& path);

    // A byte count in decimal units (1 kB = 1000 bytes): whole kilobytes, megabytes with
    // one decimal, larger units with two, trailing zero decimals dropped ("760 kB",
    // "1.2 MB", "2 MB", "1.25 GB"); plain bytes below 1000 ("512 bytes").
    static QString formatFileSize(qint64 bytes, const QLocale& locale = QLocale());
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// Face 0 of a font file or of bytes in memory, opened with FreeType, for reading its
// names, glyph count and variation axes. Collections report their first face.
//
// Each thread has its own FreeType library, so faces may be opened on any number of
// threads at once; one face must be used and destroyed on the thread that opened it.
// Opening never prints and never throws; a damaged font either fails to open or yields
// fewer facts.
class FreeTypeFace final
{
public:
    struct Axis
    {
        quint32 tag = 0;      // four characters, the first in the most significant byte
        quint32 nameId = 0;   // the axis name's ID in the name table
        double minValue = 0;
        double defaultValue = 0;
        double maxValue = 0;
    };

    // Opens a regular file. FreeType reads only the parts of the file that it needs, by
    // reading them (not by mapping the file), so a file that shrinks while it is read
    // gives a failure rather than a crash. Null when the path is not a readable regular
    // file or is not a font. fileSize, when given, receives the size of the file opened.
    static std::unique_ptr<FreeTypeFace> openFile(const QString& path, qint64* fileSize = nullptr);
    // Opens bytes in memory; the face keeps a reference to them.
    static std::unique_ptr<FreeTypeFace> openMemory(const QByteArray& bytes);

    ~FreeTypeFace();
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    // FreeType's PostScript name; empty when the font has none.
    QString postScriptName() const;
    // FreeType's family and style names (for fonts without a name table).
    QString familyName() const;
    QString styleName() const;
    qint64 glyphCount() const;
    // True for fonts with OpenType tables (the names below come from the 'name' table).
    bool isSfnt() const;

    // The best record (see SfntName::preference) of each name ID in ids, in the order of
    // ids; a null QString where the font has no usable, non-empty record. The name table
    // is read once per call.
    QList<QString> names(const QList<quint32>& ids) const;

    // The variation axes in the font's order; empty for a font without them.
    QList<Axis> variationAxes() const;

private:
    struct Private;
    explicit FreeTypeFace(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

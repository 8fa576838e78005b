// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/documentformats.h"

#include "documents/documentfontreader.h"

#include <QCoreApplication>

#include <zip.h>

#include <memory>

namespace {

// Collects the font faces an OpenDocument file declares, by unpacking its XML members in memory
// and scanning them for style:font-face elements. readOpenDocument opens the archive with libzip,
// turns an encrypted document away by its manifest, then takes styles.xml and content.xml through
// readEntry and the shared nextElement. Each face found goes to addFontFace, which reduces it to a
// family, a weight and a style for addCssFont. A failure in either part empties what was gathered
// so far, so a result with an error carries no fonts.
QString tr(const char* text)
{
    return QCoreApplication::translate("DocumentFontReader", text);
}

// The archive is only read, so zip_discard fits: it frees the handle and writes nothing back.
struct ArchiveCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// readEntry holds the handle locally, so a member is closed on every return, before
// readOpenDocument lets go of the archive it belongs to.
struct EntryCloser
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// readOpenDocument passes over a missing part but gives up on the document for tooLarge or
// unreadable.
enum class Entry { read, missing, tooLarge, unreadable };

// Unpacks one member, never more than the limit whatever its header claims: a small
// archive can unpack to gigabytes.
Entry readEntry(zip_t* archive, const char* name, QByteArray* bytes)
{
    const zip_int64_t index = zip_name_locate(archive, name, 0);
    if (index < 0)
        return Entry::missing;
    std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(archive, zip_uint64_t(index), 0));
    if (!file)
        return Entry::unreadable;
    bytes->clear();
    constexpr qsizetype chunk = 64 * 1024;
    while (true) {
        const qsizetype at = bytes->size();
        // Tested before each chunk, so the buffer outgrows the limit by at most one chunk; a
        // member of exactly the limit is still accepted.
        if (at > DocumentFontReader::maximumXmlBytes) {
            bytes->clear();
            return Entry::tooLarge;
        }
        // Grows by a full chunk, then shrinks to what arrived. A member of 100000 bytes may come
        // as 65536, then 34464, then 0. A short read is not the end; only 0 is.
        bytes->resize(at + chunk);
        const zip_int64_t got = zip_fread(file.get(), bytes->data() + at, chunk);
        if (got < 0) {
            bytes->clear();
            return Entry::unreadable;
        }
        bytes->resize(at + qsizetype(got));
        if (got == 0)
            return Entry::read;
    }
}

// "'Foo Bar'" or "Foo Bar" in svg:font-family, with the adornments ("Bold Italic").
void addFontFace(DocumentFonts& fonts, const QXmlStreamAttributes& attributes)
{
    QString family = attributes.value(QLatin1String("svg:font-family")).toString().trimmed();
    // Without svg:font-family, the name by which the document's styles refer to the face stands in
    // for the family.
    if (family.isEmpty())
        family = attributes.value(QLatin1String("style:name")).toString().trimmed();
    const QString adornments = attributes.value(QLatin1String("style:font-adornments")).toString();
    QString weight, style;
    // "Bold Oblique" gives bold and italic; "Regular" leaves both empty, which addCssFont takes as
    // not given.
    if (adornments.contains(QLatin1String("Bold"), Qt::CaseInsensitive))
        weight = QStringLiteral("bold");
    if (adornments.contains(QLatin1String("Italic"), Qt::CaseInsensitive)
        || adornments.contains(QLatin1String("Oblique"), Qt::CaseInsensitive))
        style = QStringLiteral("italic");
    DocumentFormats::addCssFont(fonts, family, weight, style);
}

} // namespace

namespace DocumentFormats {

DocumentFonts readOpenDocument(const QString& path)
{
    DocumentFonts fonts;
    int code = 0;
    Archive archive(zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &code));
    if (!archive) {
        fonts.error = tr("Not an OpenDocument file (not a zip archive): %1").arg(path);
        return fonts;
    }
    QByteArray manifest;
    // Encrypted members are marked in the manifest by encryption-data elements, so a plain byte
    // search is enough. A missing or unreadable manifest is no error here; the parts below decide.
    if (readEntry(archive.get(), "META-INF/manifest.xml", &manifest) == Entry::read
        && manifest.contains("encryption-data")) {
        fonts.error = tr("The document is encrypted: %1").arg(path);
        return fonts;
    }
    bool anyPart = false;
    for (const char* part : {"styles.xml", "content.xml"}) {
        QByteArray bytes;
        switch (readEntry(archive.get(), part, &bytes)) {
        case Entry::missing:
            continue;
        case Entry::tooLarge:
            // Drops the fonts that styles.xml may have given before content.xml failed.
            fonts = {};
            fonts.error = tr("%1 unpacks to more than %2 MB: %3")
                              .arg(QString::fromLatin1(part))
                              .arg(DocumentFontReader::maximumXmlBytes / (1024 * 1024))
                              .arg(path);
            return fonts;
        case Entry::unreadable:
            fonts = {};
            fonts.error = tr("Cannot unpack %1: %2").arg(QString::fromLatin1(part), path);
            return fonts;
        case Entry::read:
            break;
        }
        anyPart = true;
        QXmlStreamReader xml(bytes);
        // QXmlStreamReader reports qualified names as written; OpenDocument always uses
        // these prefixes.
        while (nextElement(xml)) {
            if (xml.qualifiedName() == QLatin1String("style:font-face"))
                addFontFace(fonts, xml.attributes());
        }
        if (const QString error = xmlError(xml, path); !error.isEmpty()) {
            fonts = {};
            fonts.error = QString::fromLatin1(part) + QStringLiteral(": ") + error;
            return fonts;
        }
    }
    // One of the two parts is enough; having neither means some other kind of zip archive.
    if (!anyPart)
        fonts.error = tr("Not an OpenDocument file (no content.xml or styles.xml): %1").arg(path);
    return fonts;
}

} // namespace DocumentFormats

// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/documentfontreader.h"

#include "documents/documentformats.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

enum class Kind { none, svg, openDocument, scribus, pdf };

// Only the text after the last dot counts, in any case: "a.svg.PDF" is a PDF. The content is never
// looked at.
Kind kindOf(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("svg"))
        return Kind::svg;
    if (extension == QLatin1String("odt") || extension == QLatin1String("ods") || extension == QLatin1String("odp")
        || extension == QLatin1String("odg"))
        return Kind::openDocument;
    if (extension == QLatin1String("sla"))
        return Kind::scribus;
    if (extension == QLatin1String("pdf"))
        return Kind::pdf;
    return Kind::none;
}

} // namespace

namespace DocumentFontReader {

// Uses the same test as read(), so the two agree on the kinds. The file need not exist.
bool canRead(const QString& path)
{
    return kindOf(path) != Kind::none;
}

DocumentFonts read(const QString& path)
{
    DocumentFonts result;
    const QFileInfo info(path);
    // QFileInfo follows symbolic links, so a link whose target is gone ends here too.
    if (!info.exists()) {
        result.error = QCoreApplication::translate("DocumentFontReader", "No such file: %1").arg(path);
        return result;
    }
    // A folder may be named "x.svg"; it is turned away before its extension picks a reader.
    if (!info.isFile()) {
        result.error = QCoreApplication::translate("DocumentFontReader", "Not a file: %1").arg(path);
        return result;
    }
    QByteArray bytes;
    switch (kindOf(path)) {
    case Kind::svg:
        // On failure readFile() has already put the reason in result.error, so result goes back as
        // it is, with no fonts.
        if (!DocumentFormats::readFile(path, maximumXmlBytes, &bytes, &result.error))
            return result;
        return DocumentFormats::readSvg(path, bytes);
    case Kind::scribus:
        if (!DocumentFormats::readFile(path, maximumXmlBytes, &bytes, &result.error))
            return result;
        return DocumentFormats::readScribus(path, bytes);
    // This reader and the PDF one get only the path, so no size limit is applied here.
    case Kind::openDocument:
        return DocumentFormats::readOpenDocument(path);
    case Kind::pdf:
        return DocumentFormats::readPdf(path);
    // Leaves the switch for the shared message below; the other kinds have all returned by then.
    case Kind::none:
        break;
    }
    result.error = QCoreApplication::translate(
        "DocumentFontReader", "Not a kind of document whose fonts can be read (SVG, OpenDocument, Scribus, PDF): %1")
                       .arg(path);
    return result;
}

} // namespace DocumentFontReader

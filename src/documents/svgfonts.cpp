// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/documentformats.h"

namespace DocumentFormats {

// Gathers the fonts an SVG names in presentation attributes, style attributes and style elements.
// One pass of nextElement visits the elements and hands what it finds to addCssFont or
// addCssFonts. If the XML turns out broken, the fonts found up to then are dropped and the error
// is returned.
DocumentFonts readSvg(const QString& path, const QByteArray& bytes)
{
    DocumentFonts fonts;
    QXmlStreamReader xml(bytes);
    while (nextElement(xml)) {
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.hasAttribute(QLatin1String("font-family"))) {
            addCssFont(fonts, attributes.value(QLatin1String("font-family")).toString(),
                       attributes.value(QLatin1String("font-weight")).toString(),
                       attributes.value(QLatin1String("font-style")).toString());
        }
        if (attributes.hasAttribute(QLatin1String("style")))
            addCssFonts(fonts, attributes.value(QLatin1String("style")).toString(), true);
        if (xml.name() == QLatin1String("style")) {
            // This moves the reader on to the end tag, so the element's own attributes are read
            // above it.
            const QString sheet = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            addCssFonts(fonts, sheet, false);
        }
    }
    fonts.error = xmlError(xml, path);
    if (!fonts.ok())
        fonts.fonts.clear();
    return fonts;
}

} // namespace DocumentFormats

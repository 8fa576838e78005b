// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/documentformats.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// The versions whose files keep fonts in FONT attributes of the story text: 1.3 to 1.7,
// all with the root element SCRIBUSUTF8NEW.
bool isReadVersion(const QString& version)
{
    // The digit must be followed by a dot or the end: "1.5" and "1.5.8" match, "1.50" does not.
    static const QRegularExpression readable(QStringLiteral(R"(^1\.[3-7](\.|$))"));
    return readable.match(version).hasMatch();
}

} // namespace

namespace DocumentFormats {

// Checks the root element, then takes the FONT attribute of any later element, whatever the
// element is called.
DocumentFonts readScribus(const QString& path, const QByteArray& bytes)
{
    DocumentFonts fonts;
    QXmlStreamReader xml(bytes);
    bool root = true;
    while (nextElement(xml)) {
        if (root) {
            root = false;
            const QString version = xml.attributes().value(QLatin1String("Version")).toString();
            if (xml.name() != QLatin1String("SCRIBUSUTF8NEW") || !isReadVersion(version)) {
                fonts.error = version.isEmpty()
                    ? QCoreApplication::translate("DocumentFontReader", "Not a Scribus document: %1").arg(path)
                    : QCoreApplication::translate("DocumentFontReader",
                                                  "A Scribus document of version %1, whose fonts are not read "
                                                  "(versions 1.3 to 1.7 are): %2").arg(version.left(20), path);
                return fonts;
            }
            // The root serves only for the check; its own attributes are not searched for fonts.
            continue;
        }
        const QStringView font = xml.attributes().value(QLatin1String("FONT"));
        if (!font.isEmpty())
            fonts.add(DocumentFont{{}, std::nullopt, std::nullopt, font.trimmed().toString()});
    }
    fonts.error = xmlError(xml, path);
    // root is still true when no element was met at all. An error from the reader is more precise,
    // so it is kept if there is one.
    if (fonts.ok() && root)
        fonts.error = QCoreApplication::translate("DocumentFontReader", "Not a Scribus document: %1").arg(path);
    // Broken XML can show up after fonts were added; a partial list would pass for the whole
    // document's fonts.
    if (!fonts.ok())
        fonts.fonts.clear();
    return fonts;
}

} // namespace DocumentFormats

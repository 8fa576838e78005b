// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/documentfont.h"

#include <QString>

// Reads the names of the fonts a document uses, by the file's extension:
//
// - SVG (.svg): font-family, font-weight and font-style attributes, the same in style
//   attributes and in <style> sheets (not @font-face rules, which bring their own
//   font); the first family of a list that is not a generic one.
// - OpenDocument (.odt, .ods, .odp, .odg): the font-face declarations of content.xml
//   and styles.xml.
// - Scribus (.sla, versions 1.3 to 1.7): every FONT attribute, a full name.
// - PDF (.pdf): the fonts it names and does not embed, by PostScript name without the
//   subset prefix ("ABCDEF+").
//
// Documents are untrusted. XML that declares entities is refused, not expanded; an XML
// file or an archive member over maximumXmlBytes is not read; an encrypted document is
// refused. Every refusal is one line naming the document. Not supported: compressed SVG
// (.svgz), compressed Scribus files, flat OpenDocument (.fodt ...).
//
// Pure: no state, safe on any thread.
namespace DocumentFontReader {

constexpr qint64 maximumXmlBytes = 64 * 1024 * 1024;
constexpr qint64 maximumPdfBytes = qint64(2) * 1024 * 1024 * 1024;

// Whether the extension is one of those read.
bool canRead(const QString& path);

DocumentFonts read(const QString& path);

} // namespace DocumentFontReader

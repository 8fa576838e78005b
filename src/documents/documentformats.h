// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/documentfont.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

// The readers of each kind of document, for DocumentFontReader, and what they share.
namespace DocumentFormats {

DocumentFonts readSvg(const QString& path, const QByteArray& bytes);
DocumentFonts readOpenDocument(const QString& path);
DocumentFonts readScribus(const QString& path, const QByteArray& bytes);
DocumentFonts readPdf(const QString& path);

// The file's bytes, or the reason it was not read: missing, not a file, larger than
// limit, unreadable.
bool readFile(const QString& path, qint64 limit, QByteArray* bytes, QString* error);

// Steps the reader to the next start element; false at the end or on an error (see
// xmlError()). A document type that declares entities stops the reading with an error:
// expanding them is how a small file becomes gigabytes.
bool nextElement(QXmlStreamReader& xml);
// The one-line reason a reading stopped, or empty when the document was read to its end.
QString xmlError(const QXmlStreamReader& xml, const QString& path);

// Adds the first non-generic family of a CSS font-family list, with weight and style
// from CSS values (empty when not given).
void addCssFont(DocumentFonts& fonts, const QString& families, const QString& weight, const QString& style);
// Reads the font-family, font-weight and font-style of each rule of a style sheet or of
// one declaration list (a style attribute), leaving out @font-face rules.
void addCssFonts(DocumentFonts& fonts, const QString& css, bool declarationsOnly);

} // namespace DocumentFormats

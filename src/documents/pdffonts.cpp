// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/documentformats.h"

#include "documents/documentfontreader.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <poppler-document.h>
#include <poppler-font.h>
#include <poppler-global.h>

#include <memory>

namespace {

// Lists the fonts a PDF names but does not embed, using Poppler. readPdf checks the size before
// loading, refuses a document that stays locked, then walks the fonts Poppler reports and keeps
// the names that withoutSubsetPrefix leaves.
QString tr(const char* text)
{
    return QCoreApplication::translate("DocumentFontReader", text);
}

// The library's complaints about a broken file are not ours to print; the one line is.
void quiet(const std::string&, void*) {}

// "ABCDEF+Foo-Bold": the six capitals and the plus mark a subset of Foo-Bold.
QString withoutSubsetPrefix(const QString& name)
{
    // More than seven characters, so that at least one is left after the plus: "ABCDEF+" alone
    // stays as it is.
    if (name.size() > 7 && name[6] == u'+') {
        bool capitals = true;
        for (int i = 0; i < 6; ++i)
            capitals = capitals && name[i] >= u'A' && name[i] <= u'Z';
        if (capitals)
            return name.mid(7);
    }
    return name;
}

} // namespace

namespace DocumentFormats {

DocumentFonts readPdf(const QString& path)
{
    DocumentFonts fonts;
    // A missing file has size 0 here and is reported by the failed load below.
    if (QFileInfo(path).size() > DocumentFontReader::maximumPdfBytes) {
        fonts.error = tr("Too large to read (over %1 MB): %2")
                          .arg(DocumentFontReader::maximumPdfBytes / (1024 * 1024))
                          .arg(path);
        return fonts;
    }
    // Set before loading, since the parser can already complain then.
    poppler::set_debug_error_function(&quiet, nullptr);
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path.toStdString()));
    if (!document) {
        fonts.error = tr("Not a readable PDF: %1").arg(path);
        return fonts;
    }
    if (document->is_locked()) {
        fonts.error = tr("The PDF is encrypted: %1").arg(path);
        return fonts;
    }
    for (const poppler::font_info& font : document->fonts()) {
        // An embedded font travels with the document, and a nameless one gives nothing to look
        // for.
        if (font.is_embedded() || font.name().empty())
            continue;
        const QString name = withoutSubsetPrefix(QString::fromStdString(font.name()).trimmed());
        fonts.add(DocumentFont{{}, std::nullopt, std::nullopt, name});
    }
    return fonts;
}

} // namespace DocumentFormats

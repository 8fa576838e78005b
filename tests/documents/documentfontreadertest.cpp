// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentfontreadertest.h"

#include "documents/documentfontreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

namespace {

// Checks which font names DocumentFontReader finds in SVG, OpenDocument, Scribus and PDF files,
// and how it words a refusal. Each test builds its document in code, puts it in the shared
// temporary directory with write() or writeZip(), reads it back by path and compares display names
// in order or the error text. The helpers here produce the archives, PDFs and XML the tests vary,
// so a case shows only the part that matters to it.
QStringList namesOf(const DocumentFonts& fonts)
{
    QStringList names;
    for (const DocumentFont& font : fonts.fonts)
        names << font.displayName();
    return names;
}

// A zip archive of the given members, each deflated.
bool writeZip(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& members)
{
    int error = 0;
    // ZIP_TRUNCATE starts from an empty archive even if the path already exists.
    zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto& [name, bytes] : members) {
        // libzip reads the buffer when the archive is closed; it must live until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // The archive takes over the source only when zip_file_add() succeeds. On failure it is
        // still ours to free, and zip_discard() then drops the archive without writing it.
        if (!source || zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // The members are compressed and written here, so a write error shows up only in this result.
    return zip_close(archive) == 0;
}

// A PDF of one page that uses the given font dictionaries, with a correct cross-reference
// table. extraObjects are appended as they are, numbered after the fonts.
QByteArray pdfWith(const QList<QByteArray>& fonts, const QList<QByteArray>& extraObjects = {},
                   const QByteArray& trailerExtra = {})
{
    // An object's number is its place in this list plus one: 1 is the catalog, 2 the page tree, 3
    // the page, 4 its content, and the fonts start at 5. Extra objects follow the last font, so
    // with three fonts the first extra is object 8. Callers write such numbers into their
    // references by hand, and adding an object here would shift them.
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    QByteArray resources = "<< /Font << ";
    for (int i = 0; i < fonts.size(); ++i)
        resources += "/F" + QByteArray::number(i) + ' ' + QByteArray::number(5 + i) + " 0 R ";
    resources += ">> >>";
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources " + resources + " >>";
    QByteArray content;
    // Each font draws its text on a line of its own, at heights 20, 40, 60 and so on, so every
    // font is really used by the page.
    for (int i = 0; i < fonts.size(); ++i)
        content += "BT /F" + QByteArray::number(i) + " 12 Tf 10 " + QByteArray::number(20 + 20 * i) + " Td (Hi) Tj ET\n";
    objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream";
    objects << fonts << extraObjects;

    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the object's number.
        // The first is 9, the length of the header line.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count is one more than the objects because entry 0, the head of the free list, is part
    // of the table.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R " + trailerExtra
        + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Wraps font-face declarations in a minimal document that declares the prefixes they use. The
// openDocument test uses it for both styles.xml and content.xml.
QByteArray odfContent(const QByteArray& decls)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0">
<office:font-face-decls>)" + decls + R"(</office:font-face-decls><office:body/></office:document-content>)";
}

} // namespace

// Returns the full path, or an empty string if the file cannot be opened or is written only in
// part. The file is closed on return, so the bytes are there for the reader.
QString DocumentFontReaderTest::write(const QString& name, const QByteArray& bytes)
{
    const QString path = temp.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void DocumentFontReaderTest::svg_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QStringList>("expected");
    // The first family of a list is the one expected, with weight and slant added as words: "bold"
    // gives "DejaVu Sans Bold", and the serif fallback is dropped.
    QTest::newRow("attributes")
        << QByteArray(R"(<svg><text font-family="DejaVu Sans" font-weight="bold">a</text>
             <text font-family="'Noto Serif', serif" font-style="italic">b</text></svg>)")
        << QStringList{"DejaVu Sans Bold", "Noto Serif Italic"};
    // The quotes around the family arrive as &quot; and must be gone from the name; weight 300
    // reads as "Light".
    QTest::newRow("style attribute, numeric weight")
        << QByteArray(R"(<svg><text style="fill:red;font-family:&quot;Inter&quot;;font-weight:300">a</text></svg>)")
        << QStringList{"Inter Light"};
    // Four traps at once: a family inside a comment and one inside @font-face do not count, a
    // comma within quotes does not split the name, and a rule nested in @media is still found. The
    // expected order is that of the sheet, not alphabetical.
    QTest::newRow("style sheet without @font-face")
        << QByteArray("<svg><style>/* font-family: Nope */\n"
                      "@font-face { font-family: \"Webfont\"; src: url(w.woff2); }\n"
                      ".title { font-family: \"Comma, Inc\", sans-serif; font-weight: 700 }\n"
                      "@media print { .body { font-family: Cantarell } }</style></svg>")
        << QStringList{"Comma, Inc Bold", "Cantarell"};
    // A generic name is passed over in favour of the next in the list, so "monospace, Hack" gives
    // Hack, while "sans-serif" alone gives nothing. Hack is named three times and listed once.
    QTest::newRow("generic families and repeats left out")
        << QByteArray(R"(<svg><g font-family="sans-serif"><text font-family="monospace, Hack">a</text>
             <text font-family="Hack">b</text><text font-family="Hack">c</text></g></svg>)")
        << QStringList{"Hack"};
    QTest::newRow("no fonts") << QByteArray(R"(<svg><rect/></svg>)") << QStringList{};
}
void DocumentFontReaderTest::svg()
{
    QFETCH(QByteArray, svg);
    QFETCH(QStringList, expected);
    const DocumentFonts fonts = DocumentFontReader::read(write(QStringLiteral("image.svg"), svg));
    QVERIFY2(fonts.ok(), qPrintable(fonts.error));
    // The lists are compared in order, so a change in the reader's ordering fails here too.
    QCOMPARE(namesOf(fonts), expected);
}

void DocumentFontReaderTest::openDocument()
{
    const QString path = temp.filePath(QStringLiteral("letter.odt"));
    // DejaVu Sans is declared in both parts but expected once. The adornment "Bold" becomes the
    // style at the end of the Liberation Serif name.
    QVERIFY(writeZip(path, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                            {"styles.xml", odfContent(R"(<style:font-face style:name="DejaVu Sans" svg:font-family="'DejaVu Sans'"/>)")},
                            {"content.xml", odfContent(R"(<style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-adornments="Bold"/>
                                                          <style:font-face style:name="DejaVu Sans" svg:font-family="'DejaVu Sans'"/>)")}}));
    const DocumentFonts fonts = DocumentFontReader::read(path);
    QVERIFY2(fonts.ok(), qPrintable(fonts.error));
    QCOMPARE(namesOf(fonts), (QStringList{"DejaVu Sans", "Liberation Serif Bold"}));
}

void DocumentFontReaderTest::scribus()
{
    // Scribus names already include the style, so "DejaVu Sans Book" is expected unchanged. It
    // appears as the document default, in a character style and in a text run, yet is listed once;
    // the run without a FONT attribute adds nothing.
    const QString path = write(QStringLiteral("flyer.sla"), R"(<?xml version="1.0" encoding="UTF-8"?>
<SCRIBUSUTF8NEW Version="1.5.8"><DOCUMENT DFONT="DejaVu Sans Book">
<CHARSTYLE CNAME="Default" FONT="DejaVu Sans Book"/>
<PAGEOBJECT><StoryText><ITEXT FONT="DejaVu Serif Bold" CH="Title"/><ITEXT CH="x"/><ITEXT FONT="DejaVu Sans Book" CH="body"/></StoryText></PAGEOBJECT>
</DOCUMENT></SCRIBUSUTF8NEW>)");
    const DocumentFonts fonts = DocumentFontReader::read(path);
    QVERIFY2(fonts.ok(), qPrintable(fonts.error));
    QCOMPARE(namesOf(fonts), (QStringList{"DejaVu Sans Book", "DejaVu Serif Bold"}));
}

void DocumentFontReaderTest::pdfNamesOnlyWhatItDoesNotEmbed()
{
    const QByteArray fontFile = "<< /Length 4 >>\nstream\nabcd\nendstream";
    // The fonts are objects 5 to 7, the descriptor is 8 and the font stream 9. The second font
    // reaches the stream through its descriptor, so it counts as embedded and is left out. The
    // third has a subset tag but no descriptor: it is listed, with "QWERTY+" removed.
    const QString path = write(QStringLiteral("report.pdf"), pdfWith(
        {"<< /Type /Font /Subtype /Type1 /BaseFont /DejaVuSans-Bold >>",
         "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Embedded-Regular /FirstChar 32 /LastChar 32 /Widths [500] /FontDescriptor 8 0 R >>",
         "<< /Type /Font /Subtype /TrueType /BaseFont /QWERTY+DejaVuSerif-Italic /FirstChar 32 /LastChar 32 /Widths [500] >>"},
        {"<< /Type /FontDescriptor /FontName /ABCDEF+Embedded-Regular /Flags 32 /FontBBox [0 0 500 700] /ItalicAngle 0 "
         "/Ascent 700 /Descent 0 /CapHeight 700 /StemV 80 /FontFile2 9 0 R >>",
         fontFile}));
    const DocumentFonts fonts = DocumentFontReader::read(path);
    QVERIFY2(fonts.ok(), qPrintable(fonts.error));
    QCOMPARE(namesOf(fonts), (QStringList{"DejaVuSans-Bold", "DejaVuSerif-Italic"}));
}

// Every bad document is one line naming it, and nothing is read from it.
void DocumentFontReaderTest::refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected"); // the start of the error
    // Each entity repeats the one before it ten times, so &c; would grow to 1000 letters. The
    // declaration itself is enough for the refusal.
    QTest::newRow("entity expansion") << "bomb.svg" << QByteArray(R"(<?xml version="1.0"?>
<!DOCTYPE svg [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>
<svg><text font-family="&c;">x</text></svg>)")
                                      << "Declares XML entities, which are not expanded: ";
    QTest::newRow("external entity") << "external.svg" << QByteArray(R"(<?xml version="1.0"?>
<!DOCTYPE svg [<!ENTITY x SYSTEM "/etc/passwd">]><svg font-family="&x;"/>)")
                                     << "Declares XML entities, which are not expanded: ";
    QTest::newRow("malformed svg") << "broken.svg" << QByteArray("<svg><text font-family='A'>") << "Not well-formed XML";
    // Zero bytes must be an error, not a drawing that happens to use no fonts.
    QTest::newRow("empty svg") << "empty.svg" << QByteArray() << "Not well-formed XML";
    QTest::newRow("scribus 1.2") << "old.sla" << QByteArray(R"(<SCRIBUSUTF8 Version="1.2.1"><DOCUMENT/></SCRIBUSUTF8>)")
                                 << "A Scribus document of version 1.2.1, whose fonts are not read";
    // The root element is the same as in the accepted 1.5.8 document of scribus(), so the version
    // alone decides.
    QTest::newRow("scribus from the future") << "new.sla" << QByteArray(R"(<SCRIBUSUTF8NEW Version="2.0.0"/>)")
                                             << "A Scribus document of version 2.0.0";
    QTest::newRow("not scribus") << "other.sla" << QByteArray("<html/>") << "Not a Scribus document: ";
    QTest::newRow("text as odt") << "text.odt" << QByteArray("plain words") << "Not an OpenDocument file (not a zip archive): ";
    QTest::newRow("garbage pdf") << "garbage.pdf" << QByteArray(4096, '\x7f') << "Not a readable PDF: ";
    QTest::newRow("truncated pdf") << "cut.pdf" << QByteArray("%PDF-1.4\n1 0 obj\n<< /Type /Catalog") << "Not a readable PDF: ";
    // The one font is object 5, which makes the encryption dictionary object 6, as the trailer
    // says. /O and /U are 64 hexadecimal digits each, that is 32 bytes.
    QTest::newRow("encrypted pdf") << "locked.pdf"
                                   << pdfWith({"<< /Type /Font /Subtype /Type1 /BaseFont /Secret-Bold >>"},
                                              {"<< /Filter /Standard /V 1 /R 2 /P -4 /O <" + QByteArray(64, '1') + "> /U <"
                                               + QByteArray(64, '2') + "> >>"},
                                              "/Encrypt 6 0 R /ID [<0123456789abcdef0123456789abcdef> <0123456789abcdef0123456789abcdef>]")
                                   << "The PDF is encrypted: ";
    QTest::newRow("unknown kind") << "notes.txt" << QByteArray("hello") << "Not a kind of document whose fonts can be read";
}
void DocumentFontReaderTest::refused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const QString path = write(name, bytes);
    const DocumentFonts fonts = DocumentFontReader::read(path);
    QVERIFY2(fonts.error.startsWith(expected), qPrintable(fonts.error));
    // Some expected texts stop before details that may vary, so the end is checked separately:
    // whatever comes between, the message closes with the path.
    QVERIFY(fonts.error.endsWith(path));
    QVERIFY(!fonts.error.contains(u'\n'));
    QVERIFY(fonts.fonts.isEmpty());
}

void DocumentFontReaderTest::hugeAttributeIsNotRead()
{
    QByteArray svg = R"(<svg><text font-family=")";
    // The attribute value alone has the length of the limit, so the markup around it takes the
    // file just past it.
    svg += QByteArray(DocumentFontReader::maximumXmlBytes, 'a');
    svg += R"(">x</text></svg>)";
    const DocumentFonts fonts = DocumentFontReader::read(write(QStringLiteral("huge.svg"), svg));
    QVERIFY2(fonts.error.startsWith(QStringLiteral("Too large to read (over 64 MB): ")), qPrintable(fonts.error));
    // The directory lives as long as the test object, so the large file is removed now rather than
    // at the end of the run.
    QFile::remove(temp.filePath(QStringLiteral("huge.svg")));
}

// A small archive whose content.xml unpacks to far more than is ever read.
void DocumentFontReaderTest::zipBombIsCut()
{
    // The content goes 1 MiB past the limit once unpacked, but a run of spaces deflates to very
    // little.
    const QByteArray spaces(DocumentFontReader::maximumXmlBytes + 1024 * 1024, ' ');
    const QString path = temp.filePath(QStringLiteral("bomb.odt"));
    QVERIFY(writeZip(path, {{"content.xml", spaces}}));
    // With the archive itself this small, the refusal has to come from the unpacked size and not
    // from the size on disk.
    QVERIFY(QFileInfo(path).size() < 1024 * 1024);
    const DocumentFonts fonts = DocumentFontReader::read(path);
    QVERIFY2(fonts.error.startsWith(QStringLiteral("content.xml unpacks to more than 64 MB: ")), qPrintable(fonts.error));
}

void DocumentFontReaderTest::encryptedOpenDocument()
{
    const QString path = temp.filePath(QStringLiteral("secret.odt"));
    // The manifest marks content.xml as encrypted, and its bytes are not XML. Expecting the exact
    // message makes sure the reader reports encryption rather than malformed XML.
    QVERIFY(writeZip(path, {{"META-INF/manifest.xml", R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">
<manifest:file-entry manifest:full-path="content.xml"><manifest:encryption-data/></manifest:file-entry></manifest:manifest>)"},
                            {"content.xml", QByteArray(300, '\x01')}}));
    QCOMPARE(DocumentFontReader::read(path).error, QStringLiteral("The document is encrypted: ") + path);
}

void DocumentFontReaderTest::notAFile_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("expected");
    // The folder has an extension the reader knows, so it is not turned away for its kind. %1
    // stands for the full path, which is known only when the test runs.
    QTest::newRow("a folder") << "folder.svg" << "Not a file: %1";
    QTest::newRow("missing") << "gone.pdf" << "No such file: %1";
}
void DocumentFontReaderTest::notAFile()
{
    QFETCH(QString, relative);
    QFETCH(QString, expected);
    // This runs for each row; mkpath() also succeeds when the folder is already there.
    QVERIFY(QDir(temp.path()).mkpath(QStringLiteral("folder.svg")));
    const QString path = temp.filePath(relative);
    QCOMPARE(DocumentFontReader::read(path).error, expected.arg(path));
}

QTEST_GUILESS_MAIN(DocumentFontReaderTest)

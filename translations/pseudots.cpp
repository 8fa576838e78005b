// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-pseudo-ts template.ts pseudo.ts: writes a translation in which every text of
// the template is its source text between the markers that the tests look for
// (PseudoTranslation::open and close), plural forms included.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Streams a Qt translation template through an XML reader and writer, copying its elements but
// replacing each translation with the marked source text. The loop remembers the source and the
// plural flag of the current message and uses them when that message ends. With these two marks
// "Save" becomes "⟦Save⟧". The exit code is 0 when done, 1 for a file or XML failure and 2 for a
// wrong argument count.
const QString open = QStringLiteral("\u27e6");
const QString close = QStringLiteral("\u27e7");

bool convert(QFile& in, QFile& out)
{
    QXmlStreamReader reader(&in);
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
    QString source;
    bool numerus = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            if (name == u"translation") {
                // Replaced whole below, at the end of the message.
                reader.skipCurrentElement();
                // The end tag has been read as well, and the old attributes, such as
                // type="unfinished", are gone with the element.
                continue;
            }
            writer.writeStartElement(name.toString());
            QXmlStreamAttributes attributes = reader.attributes();
            if (name == u"TS") {
                attributes.clear();
                attributes.append(QStringLiteral("version"), QStringLiteral("2.1"));
                attributes.append(QStringLiteral("language"), QStringLiteral("en"));
                attributes.append(QStringLiteral("sourcelanguage"), QStringLiteral("en"));
            }
            if (name == u"message") {
                numerus = attributes.value(QStringLiteral("numerus")) == u"yes";
                source.clear();
            }
            writer.writeAttributes(attributes);
            if (name == u"source") {
                // readElementText also consumes the closing tag, so the end element is written
                // here and not by the branch below. A child element inside source is an error and
                // ends the loop.
                source = reader.readElementText();
                writer.writeCharacters(source);
                writer.writeEndElement();
            }
        } else if (reader.isEndElement()) {
            if (reader.name() == u"message") {
                writer.writeStartElement(QStringLiteral("translation"));
                const QString text = open + source + close;
                if (numerus) {
                    // English has two forms; the text keeps its %n in both.
                    writer.writeTextElement(QStringLiteral("numerusform"), text);
                    writer.writeTextElement(QStringLiteral("numerusform"), text);
                } else {
                    writer.writeCharacters(text);
                }
                writer.writeEndElement();
            }
            writer.writeEndElement();
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            // Whitespace-only text is dropped, since auto-formatting writes its own line breaks
            // and indentation.
            writer.writeCharacters(reader.text().toString());
        }
    }
    writer.writeEndDocument();
    // A parse error also makes atEnd true, so leaving the loop does not mean success; out then
    // holds only the part written so far.
    if (reader.hasError()) {
        QTextStream(stderr) << in.fileName() << ": " << reader.errorString() << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: quillery-pseudo-ts template.ts pseudo.ts\n";
        return 2;
    }
    QFile in(args.at(1));
    QFile out(args.at(2));
    // The || stops at the first failure, so an unreadable template leaves an existing output
    // untouched, and in.isOpen tells which file to name.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream(stderr) << "quillery-pseudo-ts: cannot open " << (in.isOpen() ? out : in).fileName() << '\n';
        return 1;
    }
    return convert(in, out) ? 0 : 1;
}

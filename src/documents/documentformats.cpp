// SPDX-License-Identifier: GPL-3.0-or-later
// What the readers of the XML-based documents share: bounded file reading, XML that
// refuses entities, and the CSS font properties.
#include "documents/documentformats.h"

#include "documents/documentfontreader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Uses the same translation context as the messages of DocumentFontReader::read().
QString tr(const char* text)
{
    return QCoreApplication::translate("DocumentFontReader", text);
}

// The list also holds CSS keywords such as inherit, which name no font either. The comparison
// ignores case.
bool isGeneric(const QString& family)
{
    static const QStringList generic{
        QStringLiteral("serif"), QStringLiteral("sans-serif"), QStringLiteral("monospace"), QStringLiteral("cursive"),
        QStringLiteral("fantasy"), QStringLiteral("system-ui"), QStringLiteral("ui-serif"), QStringLiteral("ui-sans-serif"),
        QStringLiteral("ui-monospace"), QStringLiteral("ui-rounded"), QStringLiteral("math"), QStringLiteral("emoji"),
        QStringLiteral("fangsong"), QStringLiteral("inherit"), QStringLiteral("initial"), QStringLiteral("unset"),
        QStringLiteral("revert"), QStringLiteral("default")};
    return generic.contains(family.toLower());
}

// No value means the weight is not known: an empty string, "bolder" and numbers outside 1 to 1000
// all end that way.
std::optional<int> cssWeight(const QString& value)
{
    const QString text = value.trimmed().toLower();
    if (text == QLatin1String("bold"))
        return 700;
    if (text == QLatin1String("normal"))
        return 400;
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok && number >= 1 && number <= 1000)
        return number;
    return std::nullopt;
}

std::optional<bool> cssItalic(const QString& value)
{
    const QString text = value.trimmed().toLower();
    // A prefix is enough because oblique may carry an angle, as in "oblique 10deg".
    if (text.startsWith(QLatin1String("italic")) || text.startsWith(QLatin1String("oblique")))
        return true;
    if (text == QLatin1String("normal"))
        return false;
    return std::nullopt;
}

// The declarations of one block: property name to value, the last one winning.
void addDeclarations(DocumentFonts& fonts, QStringView block)
{
    QString families, weight, style;
    for (QStringView declaration : block.split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QString property = declaration.left(colon).trimmed().toString().toLower();
        // With the marker gone, "bold !important" becomes "bold ", and cssWeight() trims the rest.
        // Left in, it would match no keyword.
        const QString value = declaration.mid(colon + 1).trimmed().toString().remove(QStringLiteral("!important"));
        if (property == QLatin1String("font-family"))
            families = value;
        else if (property == QLatin1String("font-weight"))
            weight = value;
        else if (property == QLatin1String("font-style"))
            style = value;
    }
    // A block that sets only weight or style names no font, so it adds nothing.
    if (!families.isEmpty())
        DocumentFormats::addCssFont(fonts, families, weight, style);
}

} // namespace

namespace DocumentFormats {

// Returns false with a reason in error when the file cannot be opened or exceeds limit. A file of
// exactly limit bytes is accepted.
bool readFile(const QString& path, qint64 limit, QByteArray* bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // The size may lie (a device, a file still growing): read one byte past the limit.
    *bytes = file.read(limit + 1);
    if (bytes->size() > limit) {
        // Drops the partial content, so a caller never sees a cut-off document.
        bytes->clear();
        *error = tr("Too large to read (over %1 MB): %2").arg(limit / (1024 * 1024)).arg(path);
        return false;
    }
    return true;
}

// Moves to the next start tag, skipping text and end tags. False means either the end of the
// document or an error; xmlError() tells which.
bool nextElement(QXmlStreamReader& xml)
{
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // The DTD token comes before the root element, so the reader stops before content can use
        // an entity. A DTD that declares none passes.
        if (token == QXmlStreamReader::DTD && !xml.entityDeclarations().isEmpty()) {
            // xmlError() compares against this exact text to choose its message, so the two must
            // change together.
            xml.raiseError(QStringLiteral("entities"));
            return false;
        }
        if (token == QXmlStreamReader::StartElement)
            return true;
    }
    return false;
}

// Empty when the document was read to its end without an error.
QString xmlError(const QXmlStreamReader& xml, const QString& path)
{
    if (!xml.hasError())
        return {};
    if (xml.error() == QXmlStreamReader::CustomError && xml.errorString() == QLatin1String("entities"))
        return tr("Declares XML entities, which are not expanded: %1").arg(path);
    return tr("Not well-formed XML (line %1): %2").arg(xml.lineNumber()).arg(path);
}

// Adds at most one font, the first that is not generic: "sans-serif, Foo, Bar" adds Foo. A list of
// generic names alone adds nothing.
void addCssFont(DocumentFonts& fonts, const QString& families, const QString& weight, const QString& style)
{
    // A comma inside quotes belongs to the name.
    static const QRegularExpression item(QStringLiteral(R"re(\s*("[^"]*"|'[^']*'|[^,]+)\s*(,|$))re"));
    QRegularExpressionMatchIterator it = item.globalMatch(families);
    while (it.hasNext()) {
        QString family = it.next().captured(1).trimmed();
        // A lone quote character is its own front and back; the size check keeps it from being
        // taken for a quoted name.
        if (family.size() >= 2 && (family.front() == u'"' || family.front() == u'\'') && family.back() == family.front())
            family = family.mid(1, family.size() - 2).trimmed();
        if (family.isEmpty() || isGeneric(family))
            continue;
        fonts.add(DocumentFont{family, cssWeight(weight), cssItalic(style), {}});
        return;
    }
}

// With declarationsOnly, css is the bare content of a block, without selector or braces; otherwise
// it is a whole sheet.
void addCssFonts(DocumentFonts& fonts, const QString& css, bool declarationsOnly)
{
    static const QRegularExpression comments(QStringLiteral(R"(/\*.*?\*/)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    QString text = css;
    // Comments go first, so that braces, colons and semicolons inside them cannot upset the
    // splitting.
    text.remove(comments);
    if (declarationsOnly) {
        addDeclarations(fonts, text);
        return;
    }
    // Each innermost block with its selector; blocks inside @media and the like count
    // as their own.
    qsizetype at = 0;
    // Each pass handles one closing brace; at is the position just after the previous one.
    while (at < text.size()) {
        const qsizetype close = text.indexOf(u'}', at);
        if (close < 0)
            break;
        const qsizetype open = text.lastIndexOf(u'{', close);
        // In "@media x{a{b}}" the first closing brace, at 12, pairs with the opening one at 10.
        // The second, at 13, finds that same brace again, now before at, and is skipped: it only
        // ends the outer block.
        if (open >= at) {
            // The selector begins after the nearest earlier brace of either kind, here the one at
            // 8, which gives "a". The test for open > 0 matters because lastIndexOf() takes -1 as
            // the last character and would search the whole text.
            const qsizetype before = qMax(text.lastIndexOf(u'}', open), open > 0 ? text.lastIndexOf(u'{', open - 1) : -1);
            const QStringView selector = QStringView(text).mid(before + 1, open - before - 1).trimmed();
            if (!selector.startsWith(QLatin1String("@font-face"), Qt::CaseInsensitive))
                addDeclarations(fonts, QStringView(text).mid(open + 1, close - open - 1));
        }
        at = close + 1;
    }
}

} // namespace DocumentFormats

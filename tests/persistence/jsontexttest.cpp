// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-written JSON writer and fast reader are checked against the JSON library:
// the writer must give exactly what the library gives (with "/" escaped), and the fast
// reader must never accept a document the library rejects or read it differently.
#include "persistence/jsontext.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTest>

#include <nlohmann/json.hpp>

#include <optional>

namespace {

// The library's text for a string, with the slashes escaped as the files write them.
QByteArray libraryString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // The string is built with its explicit size so that a NUL in the text is kept. toUtf8() has
    // already replaced lone surrogates, so dump() gets valid UTF-8 and does not throw.
    const std::string dumped =
        nlohmann::ordered_json(std::string(utf8.constData(), size_t(utf8.size()))).dump();
    QByteArray out;
    // dump() leaves slashes alone, and a slash in its output stands only for itself, so a
    // backslash before each is enough: /F becomes \/F.
    for (const char c : dumped) {
        if (c == '/')
            out.append('\\');
        out.append(c);
    }
    return out;
}

// What the library reads from bytes, when they are an array of strings.
std::optional<QSet<QString>> libraryRead(const QByteArray& bytes)
{
    // With exceptions switched off, a syntax error gives a discarded value, which the next check
    // turns into nullopt.
    const nlohmann::json document = nlohmann::json::parse(bytes.cbegin(), bytes.cend(),
                                                          nullptr, false);
    if (document.is_discarded() || !document.is_array())
        return std::nullopt;
    QSet<QString> set;
    for (const nlohmann::json& value : document) {
        // One element of another type refuses the whole document, so a fast reader that skipped
        // such an element would be caught.
        if (!value.is_string())
            return std::nullopt;
        const std::string& text = value.get_ref<const std::string&>();
        // Not QString::fromUtf8(), which drops a leading U+FEFF.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
        set.insert(decoder.decode(QByteArrayView(text.data(), qsizetype(text.size()))));
    }
    return set;
}

// Draws 0 to maxLength characters. An emoji counts as one draw but adds two UTF-16 units, so the
// result can be up to twice maxLength long.
QString randomText(QRandomGenerator& random, int maxLength)
{
    // The pool leans towards characters that need care: quote, backslash, slash, controls, text of
    // two and three UTF-8 bytes, and U+FEFF. The letter u is there so that a backslash followed by
    // u turns up as plain text.
    static const char16_t pool[] = {u'a', u'Z', u'0', u' ', u'/', u'\\', u'"', u'\n', u'\t',
                                    u'\x01', u'\x1f', u'\x7f', u'\xe4', u'\x20ac', u'\xd55c',
                                    u'\xfeff', u'.', u'-', u'\'', u'u'};
    QString text;
    // bounded() leaves out its upper limit, so the added one makes maxLength itself reachable.
    const int length = int(random.bounded(maxLength + 1));
    for (int i = 0; i < length; ++i) {
        if (random.bounded(10) == 0)
            text += QStringLiteral("😀"); // a surrogate pair
        else
            text += QChar(pool[random.bounded(int(std::size(pool)))]);
    }
    return text;
}

} // namespace

// Compares JsonText with the library in two directions: fixed and random texts go through the
// writer, and valid, broken and randomly damaged documents go through the fast reader. Random
// tests use fixed seeds, so a failure comes back on the next run.
class JsonTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writerMatchesTheLibrary_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("path") << QStringLiteral("/Users/me/Fonts/Sans Bold.otf");
        QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c");
        QString controls;
        // JSON demands escapes for U+0000 to U+001F. U+007F, added in the row below, lies outside
        // that range and must come out just as the library writes it.
        for (char16_t c = 0; c < 0x20; ++c)
            controls += QChar(c);
        QTest::newRow("every control character") << controls + QStringLiteral("\x7f");
        QTest::newRow("Latin, CJK and emoji") << QStringLiteral("Grüße/字体/😀.ttf");
        // 40 plain characters, one slash, then 17 more: code that copies plain runs in one go must
        // stop at the slash and resume after it.
        QTest::newRow("long run before a slash") << QString(40, u'x') + u'/' + QString(17, u'y');
        QTest::newRow("control late in a long text") << QString(70, u'a') + u'\n';
    }
    void writerMatchesTheLibrary()
    {
        QFETCH(QString, text);
        // Starting with a filled buffer shows that appendString adds at the end and leaves earlier
        // bytes alone.
        QByteArray out("prefix");
        JsonText::appendString(out, text);
        QCOMPARE(out, "prefix" + libraryString(text));
    }

    void loneSurrogateIsWrittenAsReplacement()
    {
        QByteArray out;
        JsonText::appendString(out, QString(QChar(0xD800)) + u'a' + QChar(0xDC00));
        // Neither surrogate has a partner, so each becomes U+FFFD, the bytes ef bf bd. The literal
        // is split around the letter a because it is a hex digit and would otherwise join the
        // escape before it.
        QCOMPARE(out, QByteArray("\"\xef\xbf\xbd" "a" "\xef\xbf\xbd\""));
    }

    void randomTextsRoundTrip()
    {
        QRandomGenerator random(7);
        for (int round = 0; round < 300; ++round) {
            QSet<QString> set;
            QByteArray document("[");
            for (int i = 0; i < 20; ++i) {
                const QString text = randomText(random, 40);
                if (i > 0)
                    document.append(',');
                // Remembering where this text begins lets the next check name the one string that
                // differs rather than the whole document.
                const qsizetype start = document.size();
                JsonText::appendString(document, text);
                QCOMPARE(document.mid(start), libraryString(text));
                // Repeated texts, such as two empty ones, collapse here just as they do in the
                // sets that the readers return.
                set.insert(text);
            }
            document.append(']');
            QCOMPARE(libraryRead(document), std::optional(set));
            // The fast reader may hand \u escapes (controls) to the library, but when it
            // reads the document it must read the same strings.
            if (const auto fast = JsonText::readStringSet(document))
                QCOMPARE(*fast, set);
        }
    }

    void fastReaderNeverDisagrees_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty array") << QByteArray(" [ ] ");
        QTest::newRow("spaces everywhere") << QByteArray("\n[\t\"a\" ,\r\n \"b\"\n]\n");
        QTest::newRow("escapes") << QByteArray("[\"\\/\\\"\\\\\\b\\f\\n\\r\\t\"]");
        QTest::newRow("UTF-8") << QByteArray("[\"Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80\"]");
        QTest::newRow("unicode escape") << QByteArray("[\"\\u00e4\"]");
        QTest::newRow("empty input") << QByteArray();
        QTest::newRow("no closing bracket") << QByteArray("[\"a\"");
        QTest::newRow("trailing comma") << QByteArray("[\"a\",]");
        QTest::newRow("leading comma") << QByteArray("[,\"a\"]");
        QTest::newRow("two arrays") << QByteArray("[][]");
        QTest::newRow("number") << QByteArray("[1]");
        QTest::newRow("unterminated string") << QByteArray("[\"a]");
        QTest::newRow("backslash at the end") << QByteArray("[\"a\\");
        QTest::newRow("raw tab") << QByteArray("[\"a\tb\"]");
        // The bytes c0 af would decode to a slash in a lenient decoder, but UTF-8 allows only the
        // shortest form, 2f.
        QTest::newRow("overlong slash") << QByteArray("[\"\xc0\xaf\"]");
        // These three bytes would decode to U+D800, and surrogates have no place in UTF-8.
        QTest::newRow("encoded surrogate") << QByteArray("[\"\xed\xa0\x80\"]");
        // f4 90 80 80 works out to U+110000, one past the last code point.
        QTest::newRow("past U+10FFFF") << QByteArray("[\"\xf4\x90\x80\x80\"]");
        // e2 announces three bytes, but the closing quote comes after two.
        QTest::newRow("cut multi-byte character") << QByteArray("[\"\xe2\x82\"]");
        QTest::newRow("lone continuation byte") << QByteArray("[\"\x80\"]");
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[\"a\"]");
        // The explicit length of 6 keeps the zero byte as data after the five characters of the
        // array. Without it the byte array would end before the zero.
        QTest::newRow("NUL after the array") << QByteArray("[\"a\"]\0", 6);
    }
    void fastReaderNeverDisagrees()
    {
        QFETCH(QByteArray, bytes);
        const auto fast = JsonText::readStringSet(bytes);
        // A refusal is acceptable, since the caller can turn to the library. If the fast reader
        // accepts what the library refuses, libraryRead gives nullopt and the comparison fails.
        if (fast)
            QCOMPARE(fast, libraryRead(bytes));
    }

    void fastReaderReadsWhatTheWriterWrites()
    {
        // The reader must take the common file itself, or the fast path is never used.
        QSet<QString> set{QStringLiteral("/F/A.otf"), QStringLiteral("/Schriften/Grüße \"x\".ttf"),
                          QStringLiteral("C:\\odd\\name")};
        QByteArray document("[");
        for (const QString& text : set) {
            // A size above 1 means that something follows the opening bracket, so a comma is due.
            // The set is walked in no fixed order, which is why the result is compared as a set.
            if (document.size() > 1)
                document.append(',');
            JsonText::appendString(document, text);
        }
        document.append(']');
        QCOMPARE(JsonText::readStringSet(document), std::optional(set));
    }

    void mutatedDocumentsNeverDisagree()
    {
        QRandomGenerator random(11);
        QByteArray valid("[");
        for (int i = 0; i < 12; ++i) {
            if (i > 0)
                valid.append(',');
            JsonText::appendString(valid, randomText(random, 12));
        }
        valid.append(']');
        // The zero byte is listed on purpose and there is no terminator, so sizeof gives exactly
        // the number of bytes to choose from.
        static const char replacements[] = {'"', '\\', ',', '[', ']', ' ', '/', 'u', 'x',
                                            '\x80', '\xc3', '\xed', '\xf4', '\0', '\n'};
        for (int round = 0; round < 5000; ++round) {
            QByteArray bytes = valid;
            const int edits = 1 + int(random.bounded(3));
            for (int e = 0; e < edits; ++e) {
                // The document cannot shrink to nothing: twelve quoted texts, eleven commas and
                // two brackets take at least 37 bytes and at most three are removed, so bounded()
                // always gets a positive limit.
                const qsizetype at = random.bounded(int(bytes.size()));
                switch (random.bounded(3)) {
                case 0: bytes[at] = replacements[random.bounded(int(sizeof replacements))]; break;
                case 1: bytes.remove(at, 1); break;
                default: bytes.insert(at, replacements[random.bounded(int(sizeof replacements))]);
                }
            }
            const auto fast = JsonText::readStringSet(bytes);
            // Percent encoding keeps control and non-UTF-8 bytes readable in the failure message.
            if (fast)
                QVERIFY2(fast == libraryRead(bytes), bytes.toPercentEncoding().constData());
        }
    }
};

QTEST_GUILESS_MAIN(JsonTextTest)

#include "jsontexttest.moc"

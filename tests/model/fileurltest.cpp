// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/fileurl.h"

#include <QTest>

// Pins down how FileUrl treats paths as text: normalized, standardized, lastComponent and
// extension. Fixed tables give the expected results for known cases. For normalized there is also
// a reference, the round trip through QUrl less one trailing slash, which is applied to a table of
// awkward paths and to 5000 generated ones. No file is opened, so the paths need not exist.
class FileUrlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs this table with normalized() by the _data suffix; renaming one without the other
    // cuts the link.
    void normalized_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<QString>("standardized");
        QTest::newRow("plain") << "/Fonts/Sans" << "/Fonts/Sans" << "/Fonts/Sans";
        QTest::newRow("trailing slash") << "/Fonts/Sans/" << "/Fonts/Sans" << "/Fonts/Sans";
        // The slash of the root is the path itself, so it is exempt from the trailing-slash rule.
        QTest::newRow("root keeps its slash") << "/" << "/" << "/";
        QTest::newRow("double slash is kept") << "/Fonts//Sans" << "/Fonts//Sans" << "/Fonts//Sans";
        // Only standardized resolves dots: the single dot is dropped and ".." takes Sans with it,
        // leaving /Fonts/Serif. normalized returns the path as it came.
        QTest::newRow("dot components") << "/Fonts/./Sans/../Serif" << "/Fonts/./Sans/../Serif" << "/Fonts/Serif";
        // There is nothing above the root to go up to, so the ".." simply disappears.
        QTest::newRow("dot-dot above root") << "/../Fonts" << "/../Fonts" << "/Fonts";
        QTest::newRow("percent and hash are literal") << "/F/100% #1" << "/F/100% #1" << "/F/100% #1";
        QTest::newRow("case is kept") << "/F/SANS" << "/F/SANS" << "/F/SANS";
        // Only a component that is exactly "." or ".." is special; names that merely begin with
        // dots stay.
        QTest::newRow("dotted name is not a component") << "/F/.hidden/..x" << "/F/.hidden/..x" << "/F/.hidden/..x";
    }
    void normalized()
    {
        QFETCH(QString, input);
        QFETCH(QString, normalized);
        QFETCH(QString, standardized);
        // The local variable hides the test method of the same name, while the qualified call
        // still reaches the function under test.
        QCOMPARE(FileUrl::normalized(input), normalized);
        QCOMPARE(FileUrl::standardized(input), standardized);
    }

    // normalized() skips the URL round trip for paths that are already in its form; it
    // must give exactly what the round trip gives for every input.
    void normalizedMatchesUrlRoundTrip_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("empty") << "";
        QTest::newRow("root") << "/";
        QTest::newRow("double root") << "//";
        // QUrl reads two leading slashes as the start of a host name, so these paths take another
        // way through the round trip than ordinary ones.
        QTest::newRow("host form") << "//Server/Share/Font.ttf";
        QTest::newRow("host form upper case") << "//SERVER";
        QTest::newRow("relative") << "Fonts/Sans";
        QTest::newRow("drive letter") << "C:/Fonts";
        QTest::newRow("backslash") << "/F/a\\b.ttf";
        // Only one slash is taken off, so this becomes "/F/Sans/" and not "/F/Sans".
        QTest::newRow("trailing slashes") << "/F/Sans//";
        QTest::newRow("query and fragment marks") << "/F/a?b#c";
        // A file name may contain text that looks like an escape. %41 must not turn into A, nor
        // %2F into a slash.
        QTest::newRow("percent escapes stay literal") << "/F/%41%2F%zz%";
        QTest::newRow("spaces and tabs") << "/F/ a\tb ";
        QTest::newRow("newline") << "/F/a\nb";
        // Appended as a QChar to keep the invisible character readable in the source.
        QTest::newRow("delete character") << QStringLiteral("/F/a") + QChar(0x7f);
        QTest::newRow("non-ASCII") << QString::fromUtf8("/F/Ünïcödé/日本語.otf");
        QTest::newRow("decomposed accent") << QString::fromUtf8("/F/e\u0301.ttf");
        QTest::newRow("astral plane") << QString::fromUtf8("/F/\U0001F600.ttf");
        // Half of a surrogate pair has no valid UTF-8 form, so it cannot come from fromUtf8 and is
        // put together from single QChars.
        QTest::newRow("lone surrogate") << QStringLiteral("/F/") + QChar(0xd800) + QChar(u'x');
        QTest::newRow("reserved marks") << "/F/[a]@b:c;d=e&f+g$h,i!j'k(l)m*n~o";
        QTest::newRow("colon first") << "/:a";
        QTest::newRow("dots") << "/./../.";
    }
    void normalizedMatchesUrlRoundTrip()
    {
        QFETCH(QString, input);
        QString expected = QUrl::fromLocalFile(input).toLocalFile();
        // The size check protects "/" from becoming empty. A path that ends in several slashes
        // loses just the last one.
        if (expected.size() > 1 && expected.endsWith(u'/'))
            expected.chop(1);
        QCOMPARE(FileUrl::normalized(input), expected);
    }

    // The same over many paths mixed from the characters that URLs treat specially.
    void normalizedMatchesUrlRoundTripOnMixedPaths()
    {
        // The slash is listed three times among 25 entries, so about one drawn character in eight
        // is a separator. The last two entries are the halves of one surrogate pair; drawn
        // separately, they give lone, reversed and proper pairs.
        const QList<QChar> alphabet{u'/', u'/', u'/', u'a', u'Z', u'.', u'%', u'#', u'?', u':', u'@', u'[', u']',
                                    u' ', u'\\', u'~', QChar(0xe9), QChar(0x301), QChar(0x65e5), QChar(0xfffe),
                                    QChar(0xfdd0), QChar(0x200d), QChar(0xfeff), QChar(0xd83d), QChar(0xde00)};
        // A fixed start value gives the same 5000 paths on each run, so a failure can be repeated.
        quint32 seed = 12345;
        // A linear congruential generator: the unsigned arithmetic wraps at 32 bits by design, and
        // each call stores and returns the next state.
        const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        for (int i = 0; i < 5000; ++i) {
            // Most start at the root, as the program's paths do.
            QString path = i % 4 == 0 ? QString() : QStringLiteral("/");
            // The top four bits give a length from 0 to 15, so empty paths and the bare root occur
            // as well.
            const int length = int(next() >> 28);
            // The index is taken from the upper half of the state, because the low bits of such a
            // generator repeat after few steps.
            for (int c = 0; c < length; ++c)
                path += alphabet.at(int((next() >> 16) % alphabet.size()));
            QString expected = QUrl::fromLocalFile(path).toLocalFile();
            if (expected.size() > 1 && expected.endsWith(u'/'))
                expected.chop(1);
            QCOMPARE(FileUrl::normalized(path), expected);
        }
    }

    void components_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("extension");
        QTest::newRow("file") << "/F/Serif.ttf" << "Serif.ttf" << "ttf";
        // Only the text after the last dot is the extension, and its case is kept.
        QTest::newRow("two dots") << "/F/a.b.OTF" << "a.b.OTF" << "OTF";
        // A dot at the start of the name marks a hidden file and does not begin an extension.
        QTest::newRow("hidden without extension") << "/F/.fonts" << ".fonts" << "";
        // The dot must be looked for in the last component only, or the folder would supply
        // "d/file".
        QTest::newRow("dot in folder only") << "/F.d/file" << "file" << "";
        QTest::newRow("ends in a dot") << "/F/file." << "file." << "";
        // The root has no name after its slash, so the slash itself is returned and not an empty
        // text.
        QTest::newRow("root") << "/" << "/" << "";
    }
    void components()
    {
        QFETCH(QString, path);
        QFETCH(QString, last);
        QFETCH(QString, extension);
        QCOMPARE(FileUrl::lastComponent(path), last);
        QCOMPARE(FileUrl::extension(path), extension);
    }
};

QTEST_GUILESS_MAIN(FileUrlTest)
#include "fileurltest.moc"

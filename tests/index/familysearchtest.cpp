// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/faceindex.h"
#include "index/familysearch.h"
#include "platform/harfbuzzface.h"
#include "testfonts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString boldOblique = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf");
const QString notoCjk = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

// Keeps the order of the result, so comparing with a list of names checks the ranking as well as
// the hits.
QStringList families(const FamilySearchResult& result)
{
    QStringList names;
    for (const FamilyHit& hit : result.families)
        names.append(hit.family);
    return names;
}

// A file that is not on disk with one face of a real font under another family name.
FontFileRead renamed(const FontFileRead& real, const QString& family, const QString& style, int weight = 400)
{
    FontFileRead file = real;
    // The path is made from family and style, so two made files are distinct as long as that pair
    // is; the same pair twice would give one path.
    file.path = QStringLiteral("/nowhere/%1 %2.ttf").arg(family, style);
    file.faces = {real.faces.first()};
    file.coverage = {real.coverage.first()};
    FaceRecord& face = file.faces.first();
    face.path = file.path;
    face.family = family;
    face.style = style;
    face.weightClass = weight;
    face.fullName = family + QLatin1Char(' ') + style;
    // remove() changes the string it is called on, so it works on a copy of the family name.
    face.postScriptName = QString(family).remove(QLatin1Char(' ')) + QLatin1Char('-') + style;
    return file;
}

} // namespace

// Searches run against two indexes that are built once and then only read: one with installed
// fonts, for filters and odd input, and one with invented family names, for ranking and order.
// Most tests pass a text and filters to FamilySearch::run and compare the family names in the
// order they come back. The test that deletes a database makes its own, so the shared ones stay
// whole for the others.
class FamilySearchTest final : public QObject
{
    Q_OBJECT

private:
    // Declared before the two indexes and so destroyed after them: the databases are closed before
    // their folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<FaceIndex> real;
    std::unique_ptr<FaceIndex> made;

private Q_SLOTS:
    // Runs once before all tests, and a skip here skips them all. Every font is required, as the
    // expected lists below name exactly the families of these files.
    void initTestCase()
    {
        const QStringList fonts{TestFonts::dejaVuSans(), TestFonts::dejaVuSansMono(), boldOblique,
                                TestFonts::cantarell(), TestFonts::interVariable(), notoCjk};
        for (const QString& font : fonts) {
            if (!TestFonts::available(font))
                QSKIP("font packages not installed");
        }
        real = std::make_unique<FaceIndex>(dir.filePath(QStringLiteral("real.sqlite")));
        QList<FontFileRead> reads;
        for (const QString& font : fonts)
            reads.append(FaceReader::read(font));
        QVERIFY(real->store(reads));

        // Families whose names relate to "grotesk" in every way, alphabetically in an
        // order that is not the ranked one.
        const FontFileRead sans = FaceReader::read(TestFonts::dejaVuSans());
        made = std::make_unique<FaceIndex>(dir.filePath(QStringLiteral("made.sqlite")));
        // The order matters twice: the italic entry is reached by its position below, and the
        // styles of "grotesk" are stored in another order than the one a search must list them in.
        QList<FontFileRead> files{
            renamed(sans, QStringLiteral("Aardvark Grotesk"), QStringLiteral("Regular")),
            renamed(sans, QStringLiteral("Grotesk Display"), QStringLiteral("Regular")),
            renamed(sans, QStringLiteral("grotesk"), QStringLiteral("Bold"), 700),
            renamed(sans, QStringLiteral("grotesk"), QStringLiteral("Regular")),
            renamed(sans, QStringLiteral("grotesk"), QStringLiteral("Thin"), 100),
            renamed(sans, QStringLiteral("grotesk"), QStringLiteral("Italic")),
            renamed(sans, QStringLiteral("Aaron"), QStringLiteral("Grotesk")),
        };
        // renamed() sets only the style's name, so the flag has to be set here. Position 5 is the
        // "Italic" entry.
        files[5].faces.first().italic = true;
        // The number is padded to two digits, which gives "A00 Grotesk" to "A11 Grotesk". With the
        // seven files above that makes 19 faces.
        for (int i = 0; i < 12; ++i)
            files.append(renamed(sans, QStringLiteral("A%1 Grotesk").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Regular")));
        QVERIFY(made->store(files));
    }

    // Upper and lower case do not count: "Grotesk" is an exact match for the family "grotesk".
    // Next come names that start with the text, then names that contain it, and at the end a
    // family that only has it in a style.
    void familiesAreRankedByHowTheirNameMatches()
    {
        const FamilySearchResult result = FamilySearch::run(*made, QStringLiteral("Grotesk"), {}, {}, {});
        const QStringList found = families(result);
        // "A00 Grotesk" leads the families that merely contain the text, because a digit sorts
        // before the second letter of "Aardvark".
        QCOMPARE(found.mid(0, 3), (QStringList{QStringLiteral("grotesk"), QStringLiteral("Grotesk Display"),
                                               QStringLiteral("A00 Grotesk")}));
        QCOMPARE(found.last(), QStringLiteral("Aaron"));   // matched by its style only
        QCOMPARE(result.families.first().match, FamilyHit::Match::exact);
        QCOMPARE(result.families.at(1).match, FamilyHit::Match::prefix);
        QCOMPARE(result.families.last().match, FamilyHit::Match::other);
        // All seven listed files and the twelve numbered ones match, by family or by style.
        QCOMPARE(result.faceCount, 19);
    }

    void familiesThatStartWithTheTextSurviveTheLimit()
    {
        // In family order the twelve "A.. Grotesk" come first and fill the limit.
        const FamilySearchResult result = FamilySearch::run(*made, QStringLiteral("grotesk"), {}, {}, {}, 6);
        QVERIFY(result.truncated);
        QCOMPARE(families(result).mid(0, 2), (QStringList{QStringLiteral("grotesk"), QStringLiteral("Grotesk Display")}));
    }

    void aFamilyListsItsCommonStylesFirst()
    {
        const FamilySearchResult result = FamilySearch::run(*made, QStringLiteral("grotesk"), {}, {}, {});
        const FamilyHit& family = result.families.first();
        // Neither the order of storing, which was Bold, Regular, Thin, Italic, nor the order by
        // weight.
        QCOMPARE(family.styles, (QStringList{QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
                                             QStringLiteral("Thin")}));
        QCOMPARE(family.faces.first().style, QStringLiteral("Thin"));   // faces by weight
        // Four styles in four files, each with its own path.
        QCOMPARE(family.fileCount, 4);
        // The sample is the regular style, although it is neither the first one stored nor the
        // lightest.
        QCOMPARE(family.samplePath, QStringLiteral("/nowhere/grotesk Regular.ttf"));
    }

    // An empty text puts no condition on the names, so rows without one show what the filters do
    // alone. Several filters in a row must all hold for the same face.
    void filtersNarrowTheFamilies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<FontSearchFilters>("filters");
        QTest::addColumn<QStringList>("expected");
        // Applies the given edit to fresh filters and returns them, so that a row can be written
        // as one expression and no setting carries over to the next.
        const auto with = [](auto edit) {
            FontSearchFilters filters;
            edit(filters);
            return filters;
        };
        // Fourteen families from six files: the collection gives ten, and the bold oblique file
        // belongs to DejaVu Sans and adds none.
        QTest::newRow("no text and no filter: every family")
            << QString() << FontSearchFilters()
            << QStringList{QStringLiteral("Cantarell"), QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono"),
                           QStringLiteral("Inter"), QStringLiteral("Noto Sans CJK HK"), QStringLiteral("Noto Sans CJK JP"),
                           QStringLiteral("Noto Sans CJK KR"), QStringLiteral("Noto Sans CJK SC"),
                           QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Sans Mono CJK HK"),
                           QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans Mono CJK KR"),
                           QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans Mono CJK TC")};
        // DejaVu Sans also has Russian but is not monospaced, so one filter of the two is not
        // enough.
        QTest::newRow("a mono with Cyrillic")
            << QString() << with([](FontSearchFilters& f) { f.monospace = true; f.languages = {QStringLiteral("ru")}; })
            << QStringList{QStringLiteral("DejaVu Sans Mono")};
        QTest::newRow("a variable sans")
            << QStringLiteral("in") << with([](FontSearchFilters& f) { f.variable = true; })
            << QStringList{QStringLiteral("Inter")};
        // The only face that is both is the bold oblique one with weight 700; its family is found
        // although the regular face fails both filters.
        QTest::newRow("bold or heavier, italic")
            << QString() << with([](FontSearchFilters& f) { f.minWeight = 600; f.italic = true; })
            << QStringList{QStringLiteral("DejaVu Sans")};
        // The regular DejaVu Sans has width class 5, and no other DejaVu face here has 3 either,
        // so the text matches but the filter leaves nothing.
        QTest::newRow("width class")
            << QStringLiteral("dejavu") << with([](FontSearchFilters& f) { f.width = 3; })
            << QStringList{};
        // A face has one format, so the formats in the list are alternatives. If all were
        // required, nothing could be found.
        QTest::newRow("format, any of two")
            << QStringLiteral("can") << with([](FontSearchFilters& f) { f.formats = {QStringLiteral("CFF"), QStringLiteral("TrueType")}; })
            << QStringList{QStringLiteral("Cantarell")};
        QTest::newRow("contains Cyrillic and a CJK ideograph")
            << QStringLiteral("CJK JP") << with([](FontSearchFilters& f) { f.contains = QStringLiteral("Ж \u4E00"); })
            << QStringList{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans Mono CJK JP")};
        QTest::newRow("contains eng and dz digraph")
            << QString() << with([](FontSearchFilters& f) { f.contains = QStringLiteral("ŋǆ"); })
            << QStringList{QStringLiteral("Cantarell"), QStringLiteral("DejaVu Sans"), QStringLiteral("Inter")};
    }

    void filtersNarrowTheFamilies()
    {
        QFETCH(QString, text);
        QFETCH(FontSearchFilters, filters);
        const FamilySearchResult result = FamilySearch::run(*real, text, filters, {}, {});
        QVERIFY(!result.cancelled);
        QTEST(families(result), "expected");
        // The count of the same search, without a limit, agrees with what was found.
        QCOMPARE(real->count(FamilySearch::faceQuery(text, filters, 0)), qint64(result.faceCount));
    }

    // The rows use characters and words that have a meaning in an SQLite full-text query or in a
    // LIKE pattern. Taken as plain text they occur in no name, so most rows expect nothing; a hit
    // would show that they had been read as syntax.
    void aQueryIsTextNeverSyntax_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("quotes") << QStringLiteral("\"DejaVu\" Sans") << QStringList{};
        QTest::newRow("unbalanced quote") << QStringLiteral("DejaVu\"") << QStringList{};
        QTest::newRow("asterisk") << QStringLiteral("Deja*") << QStringList{};
        QTest::newRow("NEAR") << QStringLiteral("NEAR(DejaVu Sans)") << QStringList{};
        // Read as an operator, this would find both families.
        QTest::newRow("OR between names") << QStringLiteral("Inter OR Cantarell") << QStringList{};
        QTest::newRow("AND NOT") << QStringLiteral("Sans NOT Mono") << QStringList{};
        QTest::newRow("brackets") << QStringLiteral("(Inter)") << QStringList{};
        QTest::newRow("column filter") << QStringLiteral("names:Inter") << QStringList{};
        QTest::newRow("caret") << QStringLiteral("^Inter") << QStringList{};
        QTest::newRow("backslashes") << QStringLiteral("\\Inter\\") << QStringList{};
        // The text is "Int", a control character, a tab and "er". Dropping the two in the middle
        // would wrongly turn it into a name that exists.
        QTest::newRow("control characters") << QStringLiteral("Int\x01\ter") << QStringList{};
        // A QString stores its length, so the NUL is a sixth character. Code that stopped at it
        // would search for "Inter" and find the family.
        QTest::newRow("a NUL") << QString(QStringLiteral("Inter") + QChar(0)) << QStringList{};
        // As a LIKE pattern this would match "Inter", with the percent sign standing for "t" and
        // the underscore for "e".
        QTest::newRow("percent and underscore") << QStringLiteral("In%_r") << QStringList{};
        // The hit comes from the bold oblique file, whose names join family and style with a
        // hyphen.
        QTest::newRow("a hyphen is a hyphen") << QStringLiteral("Sans-Bold") << QStringList{QStringLiteral("DejaVu Sans")};
        QTest::newRow("a plain name still works") << QStringLiteral("inter") << QStringList{QStringLiteral("Inter")};
        QTest::newRow("10,000 characters") << QString(10000, QLatin1Char('a')) << QStringList{};
        // Seven characters 1,430 times, 10,010 in all. Every single word matches a family, but the
        // text as a whole does not.
        QTest::newRow("10,000 characters of one name") << QStringLiteral("DejaVu ").repeated(1430) << QStringList{};
    }

    void aQueryIsTextNeverSyntax()
    {
        QFETCH(QString, text);
        const FamilySearchResult result = FamilySearch::run(*real, text, {}, {}, {});
        QVERIFY(!result.cancelled);
        QTEST(families(result), "expected");
        // The count takes the same text by way of faceQuery(), so it too must treat it as text and
        // agree with the search.
        QCOMPARE(real->count(FamilySearch::faceQuery(text, {}, 0)), qint64(result.faceCount));
    }

    void containsTextIsCharactersNeverSyntax_data()
    {
        QTest::addColumn<QString>("contains");
        QTest::addColumn<bool>("anyFound");
        // These are ordinary characters that the fonts have, so they must be looked up and not
        // cause an error.
        QTest::newRow("quotes and brackets") << QStringLiteral("\"()[]*") << true;
        // The letter is covered but the control character is not, and a face needs every
        // character.
        QTest::newRow("a control character matches no face") << QStringLiteral("a\x02") << false;
        QTest::newRow("white space alone filters nothing") << QStringLiteral(" \t ") << true;
        // However often it is repeated, this asks for one character.
        QTest::newRow("10,000 characters") << QString(10000, QLatin1Char('x')) << true;
        // No font has a glyph for a code point that Unicode has not assigned.
        QTest::newRow("an unassigned code point") << QStringLiteral("\u0378") << false;
    }

    void containsTextIsCharactersNeverSyntax()
    {
        QFETCH(QString, contains);
        QFETCH(bool, anyFound);
        FontSearchFilters filters;
        filters.contains = contains;
        const FamilySearchResult result = FamilySearch::run(*real, QString(), filters, {}, {});
        QVERIFY(!result.cancelled);
        // Only whether something was found is compared, as the rows are about how the text is read
        // and not about which fonts have it.
        QCOMPARE(!result.families.isEmpty(), anyFound);
    }

    void shapingFindsWhatTheCharacterMapMisses()
    {
        // DejaVu Sans has every letter of the text; Cantarell has no CJK ideographs.
        const auto sans = HarfBuzzFace::open(TestFonts::dejaVuSans());
        const auto cantarell = HarfBuzzFace::open(TestFonts::cantarell());
        QVERIFY(sans && cantarell);
        // The space between the letters must not count as a missing glyph.
        QVERIFY(FamilySearch::shapesWithoutNotdef(*sans, QStringLiteral("Жŋ ǆ")));
        // The first letter has a glyph and the ideograph has none; one gap is enough to refuse the
        // text.
        QVERIFY(!FamilySearch::shapesWithoutNotdef(*cantarell, QStringLiteral("a\u4E00")));
        QVERIFY(FamilySearch::shapesWithoutNotdef(*cantarell, QStringLiteral(" ")));

        // Each face of a collection is shaped as itself, over the bytes read once.
        const auto cjk = HarfBuzzFace::open(notoCjk);
        QVERIFY(cjk);
        // The index counts from 0, so 2 is the third face of the file.
        const auto third = cjk->otherFace(2);
        QVERIFY(third);
        QCOMPARE(third->bytes().constData(), cjk->bytes().constData());
        // A Hangul syllable and an ideograph, both of which the third face has; the Thai letter in
        // the next check is missing from it.
        QVERIFY(FamilySearch::shapesWithoutNotdef(*third, QStringLiteral("\uD55C\u4E00")));
        QVERIFY(!FamilySearch::shapesWithoutNotdef(*third, QStringLiteral("\u0E01")));
        // An index beyond the last face gives no face.
        QVERIFY(!cjk->otherFace(999));
    }

    void cancelledSearchReturnsNothing()
    {
        CancellationToken token;
        token.cancel();
        // The index has families with "sans" in their names, so the empty result comes from the
        // cancelled token and not from the text.
        const FamilySearchResult result = FamilySearch::run(*real, QStringLiteral("sans"), {}, {}, token);
        QVERIFY(result.cancelled);
        QVERIFY(result.families.isEmpty());
    }

    void filtersCountAndClearOneByOne()
    {
        FontSearchFilters filters;
        filters.languages = {QStringLiteral("ru")};
        filters.italic = true;
        filters.contains = QStringLiteral("ж");
        QVERIFY(filters.isSet(FontFilter::language) && filters.isSet(FontFilter::italic) && filters.isSet(FontFilter::contains));
        // Keeps the filters that come before weight in the order of FontFilter. Language does;
        // italic and the characters come after it and are dropped.
        const FontSearchFilters first = filters.upTo(FontFilter::weight);
        QVERIFY(first.isSet(FontFilter::language));
        QVERIFY(!first.isSet(FontFilter::italic) && !first.isSet(FontFilter::contains));
        // Each call returns filters with one less set, so the calls can be chained; after the
        // third nothing is left.
        QVERIFY(filters.without(FontFilter::language).without(FontFilter::italic).without(FontFilter::contains).isEmpty());
        FontSearchFilters blanks;
        blanks.contains = QStringLiteral("  ");
        // White space alone is no condition, so filters that hold nothing else count as empty.
        QVERIFY(blanks.isEmpty());
    }

    void vocabularyHasWhatTheFacesHave()
    {
        const FaceVocabulary words = real->vocabulary();
        QVERIFY(words.languages.contains(QStringLiteral("ru")));
        QVERIFY(words.languages.contains(QStringLiteral("ja")));
        QVERIFY(words.scripts.contains(QStringLiteral("cyrl")));
        QVERIFY(words.features.contains(QStringLiteral("liga")));
        // Each format is listed once, however many faces have it, and in alphabetical order.
        QCOMPARE(words.formats, (QStringList{QStringLiteral("CFF"), QStringLiteral("TrueType")}));
    }

    // The searches may finish before, during or after the removal, so the checks give only an
    // upper bound for what they find.
    void aDatabaseThatVanishesGivesResultsOrNothing()
    {
        QTemporaryDir own;
        const QString path = own.filePath(QStringLiteral("faces.sqlite"));
        // Shared, as each search below holds its own reference. The index then lives until the
        // last one has ended, even if a failed check leaves the test early.
        auto index = std::make_shared<FaceIndex>(path);
        QVERIFY(index->store({FaceReader::read(TestFonts::dejaVuSans()), FaceReader::read(TestFonts::cantarell())}));
        // Searches run while the files go; each ends with what it found or nothing.
        QList<QFuture<FamilySearchResult>> running;
        for (int i = 0; i < 8; ++i) {
            running.append(QtConcurrent::run([index] {
                return FamilySearch::run(*index, QStringLiteral("a"), {}, {}, {});
            }));
        }
        // SQLite keeps its write-ahead log and the shared memory for it in files beside the
        // database. They may not exist, so the result of removing them is not checked.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        for (QFuture<FamilySearchResult>& search : running) {
            // Waits for the search to end, so none of them is still running when the folder is
            // removed.
            const FamilySearchResult result = search.result();
            QVERIFY(result.families.size() <= 2);
        }
        const FamilySearchResult after = FamilySearch::run(*index, QStringLiteral("sans"), {}, {}, {});
        // Only two families were stored, and "sans" is in the name of just one of them.
        QVERIFY(after.families.size() <= 1);
        // Now the folder itself goes as well, so the search after this has no place left where a
        // database file could be created.
        QVERIFY(!own.isValid() || own.remove());
        QVERIFY(FamilySearch::run(*index, QStringLiteral("sans"), {}, {}, {}).families.size() <= 1);
    }
};

QTEST_GUILESS_MAIN(FamilySearchTest)
#include "familysearchtest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/faceindex.h"
#include "index/sqlitedatabase.h"
#include "stdoutcapture.h"
#include "testfonts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Absolute paths, so the tests need the font packages to install to exactly these places. Where
// one is missing, initTestCase() skips the run.
const QString boldOblique = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf");
const QString notoCjk = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

// Six files with 15 faces: one in each of the five single fonts and ten in the Noto collection.
// The counts expected further down rest on this list, so a font added here changes them.
QStringList libraryFonts()
{
    return {TestFonts::dejaVuSans(), TestFonts::dejaVuSansMono(), boldOblique, TestFonts::cantarell(),
            TestFonts::interVariable(), notoCjk};
}

// The PostScript names of the faces, in result order.
QStringList names(const QList<FaceRecord>& faces)
{
    QStringList names;
    for (const FaceRecord& face : faces)
        names.append(face.postScriptName);
    return names;
}

} // namespace

// Checks FaceIndex against real installed fonts. initTestCase() fills one index, and most slots
// query it. Qt Test runs the slots in the order they are declared, so a slot that stores more
// files in the shared index removes them before it ends; otherwise the counts of later slots would
// be off. The slots on shared facts and on bad databases build indexes of their own in separate
// temporary directories.
class FaceIndexTest final : public QObject
{
    Q_OBJECT

private:
    // Declared before the index, so it is destroyed after it: the database is closed before its
    // directory is deleted.
    QTemporaryDir dir;
    std::unique_ptr<FaceIndex> index;

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase() skips every test in the class, so the others need no check for
        // missing fonts.
        for (const QString& font : libraryFonts()) {
            if (!TestFonts::available(font))
                QSKIP("font packages not installed");
        }
        index = std::make_unique<FaceIndex>(dir.filePath(QStringLiteral("faces.sqlite")));
        QList<FontFileRead> reads;
        for (const QString& font : libraryFonts())
            reads.append(FaceReader::read(font));
        QVERIFY(index->store(reads));
        // Five single faces and ten from the collection.
        QCOMPARE(index->faceCount(), 15);
    }

    void queries_data()
    {
        QTest::addColumn<FaceQuery>("query");
        QTest::addColumn<QStringList>("expected");
        // Starts from a default FaceQuery and lets each row set just the fields it is about;
        // everything else stays unrestricted.
        const auto with = [](auto edit) {
            FaceQuery query;
            edit(query);
            return query;
        };
        // The text starts in the middle of "DejaVu Sans Mono" and is in lower case. Its final m is
        // what leaves out DejaVu Sans.
        QTest::newRow("substring of a family, any case")
            << with([](FaceQuery& q) { q.text = QStringLiteral("javu sans m"); })
            << QStringList{QStringLiteral("DejaVuSansMono")};
        QTest::newRow("substring of a file name")
            << with([](FaceQuery& q) { q.text = QStringLiteral("-BoldObl"); })
            << QStringList{QStringLiteral("DejaVuSans-BoldOblique")};
        QTest::newRow("two letters are a family prefix")
            << with([](FaceQuery& q) { q.text = QStringLiteral("ca"); })
            << QStringList{QStringLiteral("Cantarell-Regular")};
        // Case is ignored but the whole name has to match: DejaVuSansMono and
        // DejaVuSans-BoldOblique begin with the same letters and are not expected.
        QTest::newRow("exact PostScript name")
            << with([](FaceQuery& q) { q.postScriptName = QStringLiteral("dejavusans"); })
            << QStringList{QStringLiteral("DejaVuSans")};
        QTest::newRow("family and style")
            << with([](FaceQuery& q) { q.family = QStringLiteral("DejaVu Sans"); q.style = QStringLiteral("Bold Oblique"); })
            << QStringList{QStringLiteral("DejaVuSans-BoldOblique")};
        // Conditions are combined with "and": the weight of at least 600 drops the regular faces
        // that also support Russian.
        QTest::newRow("language and weight")
            << with([](FaceQuery& q) { q.languages = {QStringLiteral("ru")}; q.minWeight = 600; })
            << QStringList{QStringLiteral("DejaVuSans-BoldOblique")};
        QTest::newRow("italic and monospace")
            << with([](FaceQuery& q) { q.italic = true; })
            << QStringList{QStringLiteral("DejaVuSans-BoldOblique")};
        QTest::newRow("monospace, Latin only")
            << with([](FaceQuery& q) { q.monospace = true; q.scripts = {QStringLiteral("latn")}; q.languages = {QStringLiteral("en")}; q.maxWeight = 400; q.text = QStringLiteral("dejavu"); })
            << QStringList{QStringLiteral("DejaVuSansMono")};
        QTest::newRow("variable")
            << with([](FaceQuery& q) { q.variable = true; })
            << QStringList{QStringLiteral("Inter")};
        QTest::newRow("format")
            << with([](FaceQuery& q) { q.formats = {QStringLiteral("CFF")}; q.text = QStringLiteral("cant"); })
            << QStringList{QStringLiteral("Cantarell-Regular")};
        // Both characters have to be covered by the same face. The text narrows the ten faces of
        // the collection to the two Japanese ones, the proportional and the monospaced.
        QTest::newRow("covers Cyrillic and a CJK ideograph")
            << with([](FaceQuery& q) { q.characters = {U'Ж', U'\u4E00'}; q.text = QStringLiteral("CJK JP"); })
            << QStringList{QStringLiteral("NotoSansCJKjp-Regular"), QStringLiteral("NotoSansMonoCJKjp-Regular")};
        QTest::newRow("a feature no font has")
            << with([](FaceQuery& q) { q.features = {QStringLiteral("zzzz")}; })
            << QStringList{};
        // A double quote is part of the text to look for; the query has to finish normally and
        // find nothing.
        QTest::newRow("a quote in the text")
            << with([](FaceQuery& q) { q.text = QStringLiteral("a\"b"); })
            << QStringList{};
    }

    // Runs once for each row above. The names are compared as a list, so a row with two results
    // also fixes their order.
    void queries()
    {
        QFETCH(FaceQuery, query);
        const FaceQueryResult result = index->query(query);
        QVERIFY(!result.cancelled);
        QTEST(names(result.faces), "expected");
    }

    // Ten faces support Japanese, so a limit of 3 cuts the result and sets truncated. HK comes
    // first because families are sorted by name, ahead of JP. A limit of 0 means no limit and
    // brings all ten.
    void resultsAreSortedAndLimited()
    {
        FaceQuery query;
        query.languages = {QStringLiteral("ja")};
        query.limit = 3;
        const FaceQueryResult result = index->query(query);
        QCOMPARE(result.faces.size(), 3);
        QVERIFY(result.truncated);
        QCOMPARE(result.faces.first().family, QStringLiteral("Noto Sans CJK HK"));
        query.limit = 0;
        QCOMPARE(index->query(query).faces.size(), 10);
    }

    // Reads the font file again and compares the whole record with the one from the database, so a
    // field that is lost or altered in storage fails here. Inter is the one variable font in the
    // library, which makes the result a single face.
    void recordRoundTrips()
    {
        const FontFileRead read = FaceReader::read(TestFonts::interVariable());
        FaceQuery query;
        query.variable = true;
        const FaceQueryResult result = index->query(query);
        QCOMPARE(result.faces.size(), 1);
        QCOMPARE(result.faces.first(), read.faces.first());
    }

    void scopeLimitsTheFiles()
    {
        FaceQuery query;
        query.text = QStringLiteral("dejavu");
        FaceScope scope;
        scope.files = QSet<QString>{TestFonts::dejaVuSansMono()};
        QCOMPARE(names(index->query(query, scope).faces), QStringList{QStringLiteral("DejaVuSansMono")});
        // Without a value, files restricts nothing; the exclusions then work on all three DejaVu
        // files and leave one.
        scope.files.reset();
        scope.excludedFiles = {TestFonts::dejaVuSansMono(), TestFonts::dejaVuSans()};
        QCOMPARE(names(index->query(query, scope).faces), QStringList{QStringLiteral("DejaVuSans-BoldOblique")});
        scope = {};
        scope.folders = {QStringLiteral("/usr/share/fonts/opentype")};
        query.text.clear();
        // The ten faces of the Noto collection and one more from a single font under the same
        // folder. The text was cleared, so the folder alone decides.
        QCOMPARE(index->query(query, scope).faces.size(), 11);
    }

    // The token is cancelled before the query starts. An empty FaceQuery would otherwise match the
    // whole library, so the empty list comes from the cancellation.
    void cancelledQueryReturnsNothing()
    {
        CancellationToken token;
        token.cancel();
        const FaceQueryResult result = index->query(FaceQuery(), {}, token);
        QVERIFY(result.cancelled);
        QVERIFY(result.faces.isEmpty());
    }

    // The files of the faces a query finds, each once and in the faces' order: a
    // collection of many faces is one file.
    void matchingFilesAreThoseOfTheFaces_data()
    {
        QTest::addColumn<FaceQuery>("query");
        QTest::addColumn<int>("files");
        FaceQuery all;
        QTest::newRow("everything") << all << int(libraryFonts().size());
        FaceQuery dejaVu;
        dejaVu.text = QStringLiteral("dejavu");
        QTest::newRow("three files of one family name") << dejaVu << 3;
        // Ten faces match, all from the same file, so its path may appear just once.
        FaceQuery cjk;
        cjk.languages = {QStringLiteral("ja")};
        QTest::newRow("the faces of one collection file") << cjk << 1;
        FaceQuery none;
        none.text = QStringLiteral("no such font");
        QTest::newRow("nothing") << none << 0;
    }
    void matchingFilesAreThoseOfTheFaces()
    {
        QFETCH(FaceQuery, query);
        QFETCH(int, files);
        // The expected list is built from the faces, so none may be cut off by the default limit.
        query.limit = 0;
        QStringList expected;
        for (const FaceRecord& face : index->query(query).faces) {
            // Keeps the first appearance of each path, which gives the files in the order of their
            // faces.
            if (!expected.contains(face.path))
                expected.append(face.path);
        }
        QCOMPARE(expected.size(), files);
        QCOMPARE(index->matchingFiles(query), std::optional<QStringList>(expected));
        // The scope applies as it does to faces.
        FaceScope scope;
        scope.excludedFiles = {TestFonts::dejaVuSans()};
        // In rows that never had this file nothing is removed, and the scope must change nothing
        // either.
        expected.removeAll(TestFonts::dejaVuSans());
        QCOMPARE(index->matchingFiles(query, scope), std::optional<QStringList>(expected));
        CancellationToken token;
        token.cancel();
        // A cancelled search gives no value, unlike a search that finds nothing, which gives an
        // empty list.
        QCOMPARE(index->matchingFiles(query, {}, token), std::nullopt);
    }

    // Two copies join the installed DejaVu Sans in the shared index, so three faces have the same
    // content and the same PostScript name, and each grouping yields one group. Once the copies
    // are removed the original is alone, and a single face forms no group.
    void groupsOfDuplicatesAndConflicts()
    {
        QTemporaryDir copies;
        const QString a = TestFonts::copyInto(TestFonts::dejaVuSans(), copies.path(), QStringLiteral("A.ttf"));
        const QString b = TestFonts::copyInto(TestFonts::dejaVuSans(), copies.path(), QStringLiteral("B.ttf"));
        QVERIFY(index->store({FaceReader::read(a), FaceReader::read(b)}));
        const QList<FaceGroup> same = index->groups(FaceGrouping::sameContent);
        QCOMPARE(same.size(), 1);
        QCOMPARE(same.first().faces.size(), 3);
        QCOMPARE(same.first().key.size(), 32);
        const QList<FaceGroup> conflicts = index->groups(FaceGrouping::samePostScriptName);
        QCOMPARE(conflicts.size(), 1);
        QCOMPARE(conflicts.first().key, QStringLiteral("DejaVuSans"));
        QVERIFY(index->remove({a, b}));
        QVERIFY(index->groups(FaceGrouping::sameContent).isEmpty());
        // Forgotten faces leave the name search too.
        FaceQuery query;
        query.text = QStringLiteral("A.ttf");
        QVERIFY(index->query(query).faces.isEmpty());
    }

    // Texts, tag sets and coverages are shared by faces and dropped with the last face
    // that used them; a face stored afterwards, by this index or by one that opens the
    // database afresh, must get its own facts back, never a dropped or another entry.
    void sharedFactsSurviveForgettingAndReopening()
    {
        QTemporaryDir copies;
        const QString a = TestFonts::copyInto(TestFonts::cantarell(), copies.path(), QStringLiteral("A.otf"));
        const QString b = TestFonts::copyInto(TestFonts::cantarell(), copies.path(), QStringLiteral("B.otf"));
        const FontFileRead expected = FaceReader::read(TestFonts::cantarell());
        // A separate database, so that removing and storing here leaves the shared index as it
        // was.
        FaceIndex own(copies.filePath(QStringLiteral("faces.sqlite")));
        // Gives a default record unless exactly one face is stored for the path, so a missing or
        // doubled face fails the comparison that follows. QVERIFY can't be used here, since it
        // returns without a value.
        const auto onlyFace = [](FaceIndex& index, const QString& path) {
            FaceScope scope;
            scope.files = QSet<QString>{path};
            const QList<FaceRecord> faces = index.query({}, scope).faces;
            return faces.size() == 1 ? faces.first() : FaceRecord();
        };
        // The copies differ from the original in their path alone. Both sides get the same path
        // first, and what remains to compare is the facts themselves.
        const auto sameFacts = [&](FaceRecord face, const QString& path) {
            FaceRecord wanted = expected.faces.first();
            wanted.path = path;
            face.path = path;
            return face == wanted;
        };
        QVERIFY(own.store({FaceReader::read(a)}));
        // Removing the only face drops its texts, tags and coverage. The next store brings the
        // same facts back and must write them anew, not refer to the dropped entries.
        QVERIFY(own.remove({a}));
        QVERIFY(own.store({FaceReader::read(b)}));
        QVERIFY(sameFacts(onlyFace(own, b), b));
        FaceQuery covers;
        covers.characters = {U'A', U'z'};
        QCOMPARE(own.query(covers).faces.size(), 1);

        // Opens the same database while the first index is still alive. This one has stored
        // nothing itself, so it has to find the facts of B on disk to share them with A.
        FaceIndex reopened(own.databasePath());
        QVERIFY(reopened.store({FaceReader::read(a), FaceReader::read(TestFonts::dejaVuSans())}));
        QVERIFY(sameFacts(onlyFace(reopened, a), a));
        QVERIFY(sameFacts(onlyFace(reopened, b), b));
        QCOMPARE(onlyFace(reopened, TestFonts::dejaVuSans()), FaceReader::read(TestFonts::dejaVuSans()).faces.first());
        // The faces of A, B and DejaVu Sans all cover both letters.
        QCOMPARE(reopened.query(covers).faces.size(), 3);
    }

    void unreadableFilesAreKeptWithTheirReason()
    {
        QTemporaryDir bad;
        const QString path = bad.filePath(QStringLiteral("Empty.otf"));
        // Opening for writing creates the file, and the temporary QFile closes it at once, leaving
        // it with no bytes.
        QFile(path).open(QIODevice::WriteOnly);
        // Storing succeeds even though there is no face to keep: the index remembers the path and
        // the reason instead.
        QVERIFY(index->store({FaceReader::read(path)}));
        QCOMPARE(index->unreadableFiles(), (QList<UnreadableFontFile>{{path, QStringLiteral("File is empty")}}));
        QVERIFY(index->storedFiles().value(path).unreadable);
        // Removing the path clears the unreadable entry too, and puts the shared index back as it
        // was.
        QVERIFY(index->remove({path}));
        QCOMPARE(index->unreadableCount(), 0);
    }

    void badDatabaseIsMovedAsideAndRebuilt_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Also chooses how the bad file is made: 0 writes content as raw bytes, any other value
        // goes into a real database as its version.
        QTest::addColumn<int>("userVersion");
        QTest::newRow("not a database") << QByteArray(8192, 'x') << 0;
        QTest::newRow("another schema version") << QByteArray() << FaceIndex::schemaVersion + 1;
    }

    void badDatabaseIsMovedAsideAndRebuilt()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, userVersion);
        QTemporaryDir other;
        const QString path = other.filePath(QStringLiteral("faces.sqlite"));
        // The index creates a valid database with one face, then a second connection overwrites
        // the version number. Both are closed at the end of this block, before the file is opened
        // again below.
        if (userVersion) {
            FaceIndex old(path);
            QVERIFY(old.store({FaceReader::read(TestFonts::dejaVuSans())}));
            SqliteDatabase db(path);
            QVERIFY(db.exec(QStringLiteral("PRAGMA user_version=%1").arg(userVersion)));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Has to exist before the index does, so that a line printed while the database is opened
        // is caught.
        StdoutCapture capture;
        FaceIndex index(path);
        QVERIFY(index.store({FaceReader::read(TestFonts::cantarell())}));
        // One face, Cantarell: the DejaVu Sans stored under the other version is not carried over.
        QCOMPARE(index.faceCount(), 1);
        // The move is reported in a single line that names the new path, and the old file is still
        // there under that name.
        QCOMPARE(capture.lines().size(), 1);
        QVERIFY2(capture.lines().first().contains(path + QStringLiteral(".unreadable")), qPrintable(capture.lines().first()));
        QVERIFY(QFile::exists(path + QStringLiteral(".unreadable")));
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(FaceIndexTest)
#include "faceindextest.moc"

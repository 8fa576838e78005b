// SPDX-License-Identifier: GPL-3.0-or-later
#include "stdoutcapture.h"
#include "testappstate.h"
#include "testfonts.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

namespace {

// Lists one path per face in the order the query gave them, so a file that returns several faces
// appears several times. Comparing with a one-entry list therefore checks the number of faces as
// well as the file.
QStringList paths(const QList<FaceRecord>& faces)
{
    QStringList paths;
    for (const FaceRecord& face : faces)
        paths.append(face.path);
    return paths;
}

} // namespace

// Tests of the face index as seen through AppState, run on real font files. A test copies fonts
// below its own TestAppState, adds the folder as a source and waits until the index holds the
// expected number of faces. Queries come after that wait, because indexing goes on in the
// background.
class AppStateIndexTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. A skip here leaves out the
    // test that was about to run, so a machine without these fonts reports skips and not failures.
    void init()
    {
        if (!TestFonts::available(TestFonts::dejaVuSans()) || !TestFonts::available(TestFonts::cantarell()))
            QSKIP("font packages not installed");
    }

    void refreshBringsTheIndexUpToDate()
    {
        TestAppState f;
        const QString sans = f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("Lib/Sans.ttf"));
        const QString cantarell = f.copyFont(TestFonts::cantarell(), QStringLiteral("Lib/Sub/Cantarell.otf"));
        QSignalSpy changed(f.state.get(), &AppState::faceIndexChanged);
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        QVERIFY(f.waitForFaceIndex(2));
        // One signal for two new fonts: the index announces a finished update, not each file. The
        // spy has to exist before the source is added, or it could miss that signal.
        QCOMPARE(changed.size(), 1);

        FaceQuery query;
        // A lower-case piece of the name is enough to find Cantarell, and the other font must stay
        // out.
        query.text = QStringLiteral("cantar");
        FaceQueryResult result = QCoro::waitFor(f->queryFaces(query));
        QCOMPARE(paths(result.faces), QStringList{cantarell});

        // A removed file leaves the index at the next refresh.
        QVERIFY(QFile::remove(cantarell));
        QVERIFY(f.refreshAndWait());
        QVERIFY(f.waitForFaceIndex(1));
        // A default FaceQuery filters nothing, so this lists whatever is left in the index.
        result = QCoro::waitFor(f->queryFaces(FaceQuery()));
        QCOMPARE(paths(result.faces), QStringList{sans});
    }

    void stateLevelFilters()
    {
        TestAppState f;
        const QString sans = f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("One/Sans.ttf"));
        const QString cantarell = f.copyFont(TestFonts::cantarell(), QStringLiteral("Two/Cantarell.otf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("One"))));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Two"))));
        QVERIFY(f.waitForFaceIndex(2));
        QCoro::waitFor(f->toggleActivation(FontNode::fromPath(sans, false)));
        QVERIFY(f.waitUntilIdle());

        FaceQuery query;
        // The filter has three settings: true, false and unset. One font is active and one is not,
        // so each of the first two must return exactly one file.
        query.active = true;
        QCOMPARE(paths(QCoro::waitFor(f->queryFaces(query)).faces), QStringList{sans});
        query.active = false;
        QCOMPARE(paths(QCoro::waitFor(f->queryFaces(query)).faces), QStringList{cantarell});
        // Cantarell is also the one inactive font. If the filter stayed at false, the source check
        // below would pass even if the source filter did nothing.
        query.active.reset();
        query.sources = {f->sources().at(1).id};
        QCOMPARE(paths(QCoro::waitFor(f->queryFaces(query)).faces), QStringList{cantarell});
        // An id that belongs to no source must match nothing; it must not be treated as if no
        // source had been asked for.
        query.sources = {QUuid::createUuid()};
        QVERIFY(QCoro::waitFor(f->queryFaces(query)).faces.isEmpty());
    }

    void licenceStatusIsTheNearestTaggedFolders()
    {
        TestAppState f;
        const QString plain = f.copyFont(TestFonts::cantarell(), QStringLiteral("Lib/Plain.otf"));
        const QString bought = f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("Lib/Bought/Sans.ttf"));
        const QString trial = f.copyFont(TestFonts::dejaVuSansMono(), QStringLiteral("Lib/Bought/Trials/Mono.ttf"));
        const QString deep = f.copyFont(TestFonts::dejaVuSerif(), QStringLiteral("Lib/Bought/Trials/Kept/Serif.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        QVERIFY(f.waitForFaceIndex(4));
        // The tags are nested: Bought is licensed, Trials inside it is trial, and Kept inside that
        // is licensed again. Sans.ttf and Serif.ttf therefore count as licensed, Mono.ttf as
        // trial, and Plain.otf, with no tagged folder above it, as none.
        f->setLicenseStatus({QUrl::fromLocalFile(f.folder(QStringLiteral("Lib/Bought")))}, LicenseStatus::licensed);
        f->setLicenseStatus({QUrl::fromLocalFile(f.folder(QStringLiteral("Lib/Bought/Trials")))}, LicenseStatus::trial);
        f->setLicenseStatus({QUrl::fromLocalFile(f.folder(QStringLiteral("Lib/Bought/Trials/Kept")))}, LicenseStatus::licensed);
        if (f->licenseStatus(f.folder(QStringLiteral("Lib/Bought"))) != LicenseStatus::licensed)
            QSKIP("the file system keeps no extended attributes");

        FaceQuery query;
        // A limit of 0 does not mean an empty answer: the first query below still returns two
        // faces.
        query.limit = 0;
        query.licenseStatuses = {LicenseStatus::licensed};
        QStringList found = paths(QCoro::waitFor(f->queryFaces(query)).faces);
        // Both lists are sorted because this test is about which files match, not their order.
        found.sort();
        QStringList expected{bought, deep};
        expected.sort();
        QCOMPARE(found, expected);
        query.licenseStatuses = {LicenseStatus::trial};
        QCOMPARE(paths(QCoro::waitFor(f->queryFaces(query)).faces), QStringList{trial});
        query.licenseStatuses = {LicenseStatus::none};
        QCOMPARE(paths(QCoro::waitFor(f->queryFaces(query)).faces), QStringList{plain});
        query.licenseStatuses = {LicenseStatus::openSource};
        QVERIFY(QCoro::waitFor(f->queryFaces(query)).faces.isEmpty());
    }

    void unreadableFontsGiveOneLine_data()
    {
        QTest::addColumn<QStringList>("empty");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << QStringList{"Lib/Empty.ttf"} << "Could not read 1 font; see %1";
        QTest::newRow("two") << QStringList{"Lib/Empty.ttf", "Lib/Also empty.otf"} << "Could not read 2 fonts; see %1";
    }

    void unreadableFontsGiveOneLine()
    {
        QFETCH(QStringList, empty);
        QFETCH(QString, expected);
        TestAppState f;
        // The one readable font gives waitForFaceIndex a count to reach; the empty files never add
        // to it.
        f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("Lib/Sans.ttf"));
        for (const QString& path : std::as_const(empty))
            f.touch(path);
        // The capture must start before the source is added, since the line is printed while the
        // fonts are indexed.
        StdoutCapture capture;
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        QVERIFY(f.waitForFaceIndex(1));
        QCOMPARE(f->faceIndexProgress().unreadable, qint64(empty.size()));
        QCOMPARE(capture.lines(), QStringList{expected.arg(f->unreadableFontsListPath())});
        QFile list(f->unreadableFontsListPath());
        QVERIFY(list.open(QIODevice::ReadOnly));
        // The list file has one line per unreadable font, while standard output got a single line
        // for all of them.
        QCOMPARE(list.readAll().count('\n'), empty.size());
        QCOMPARE(QCoro::waitFor(f->unreadableFonts()).size(), empty.size());

        // Not retried, and not reported again, while the files stay as they are.
        QVERIFY(f.refreshAndWait());
        QVERIFY(f.waitForFaceIndex(1));
        QCOMPARE(capture.lines().size(), 1);
    }
};

QTEST_MAIN(AppStateIndexTest)
#include "appstateindextest.moc"

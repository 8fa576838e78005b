// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/faceindex.h"
#include "index/faceindexupdate.h"
#include "index/facereader.h"
#include "index/libraryhealth.h"
#include "testfonts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A copy of a font file, with extra bytes after the tables when pad is set: the same
// font (names, glyphs) with other content, as a re-exported version would be.
QString plant(const QTemporaryDir& dir, const QString& name, const QString& font, int pad = 0)
{
    const QString path = dir.filePath(name);
    // QFile::copy does not create folders, so the parent has to exist first.
    QDir().mkpath(QFileInfo(path).path());
    // QFile::copy does not overwrite either: a second call with the same name would leave the
    // first font in place, so give each planted file its own name.
    QFile::copy(font, path);
    if (pad > 0) {
        QFile file(path);
        // Append keeps the font's bytes and adds after them. The file is closed at the end of this
        // block, so the padding is on disk before the path is returned.
        file.open(QIODevice::Append);
        file.write(QByteArray(pad, '\0'));
    }
    return path;
}

// A file of the index made up from a real font's read: its faces under another path,
// with other names and content.
FontFileRead madeUp(const FontFileRead& real, const QString& path, const QString& postScriptName,
                    const QString& family, const QString& style, char content)
{
    FontFileRead read = real;
    read.path = path;
    read.stamp.inode = quint64(qHash(path));
    read.contentHash = QByteArray(16, content);
    read.faces = {read.faces.first()};
    read.coverage = {read.coverage.first()};
    FaceRecord& face = read.faces.first();
    face.path = path;
    face.contentHash = read.contentHash;
    face.postScriptName = postScriptName;
    face.family = family;
    face.style = style;
    return read;
}

// Keeps the order of the faces and gives one path per face, so the faces of a collection would
// repeat their path.
QStringList paths(const QList<FaceRecord>& faces)
{
    QStringList paths;
    for (const FaceRecord& face : faces)
        paths.append(face.path);
    return paths;
}

} // namespace

class LibraryHealthTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compareVersions_data()
    {
        QTest::addColumn<QString>("older");
        QTest::addColumn<QString>("newer");
        // The part after the point counts as a decimal fraction: .09 is less than .1. Read as
        // whole numbers, 9 and 1 would give the opposite order.
        QTest::newRow("decimal revision") << "Version 2.09" << "Version 2.1";
        QTest::newRow("three digits") << "Version 1.009" << "Version 1.010";
        // The major number is compared by value; as text, "10" would sort before "9".
        QTest::newRow("major") << "Version 9.999" << "Version 10.000";
        // Build numbers are whole numbers, unlike the revision: 12 is above 3, while as fractions
        // .12 would be below .3.
        QTest::newRow("build after the revision") << "1.000;build 3" << "1.000;build 12";
        QTest::newRow("no number is oldest") << "" << "Version 0.1";
    }

    void compareVersions()
    {
        QFETCH(QString, older);
        QFETCH(QString, newer);
        // Compared in both directions, so a result that ignores the order of its arguments fails.
        QVERIFY(LibraryHealth::compareVersions(older, newer) < 0);
        QVERIFY(LibraryHealth::compareVersions(newer, older) > 0);
        QCOMPARE(LibraryHealth::compareVersions(newer, newer), 0);
    }

    void versionsEqualIgnoringTrailingZeros()
    {
        // This follows from reading the revision as a fraction: .5 and .500 are the same value.
        QCOMPARE(LibraryHealth::compareVersions(QStringLiteral("Version 1.5"), QStringLiteral("Version 1.500")), 0);
    }

    // Byte copies make a duplicate group and no version group; the same font with other
    // bytes makes a version group; a collection's faces count their file once.
    void plantedCopiesAndVersions()
    {
        if (!TestFonts::available(TestFonts::dejaVuSans()) || !TestFonts::available(TestFonts::cantarell()))
            QSKIP("font packages not installed");
        QTemporaryDir dir;
        const QString a = plant(dir, QStringLiteral("a/DejaVuSans.ttf"), TestFonts::dejaVuSans());
        const QString b = plant(dir, QStringLiteral("b/DejaVuSans.ttf"), TestFonts::dejaVuSans());
        const QString c = plant(dir, QStringLiteral("c/Cantarell.otf"), TestFonts::cantarell());
        // The 64 extra bytes give d other content than c while its names and version text stay the
        // same, so the pair must land in versions and not in duplicates.
        const QString d = plant(dir, QStringLiteral("d/Cantarell.otf"), TestFonts::cantarell(), 64);
        // A different family with a single file, which must show up in neither list.
        const QString mono = plant(dir, QStringLiteral("e/DejaVuSansMono.ttf"), TestFonts::dejaVuSansMono());
        FaceIndex index(dir.filePath(QStringLiteral("faces.sqlite")));
        FaceIndexUpdate::run(index, {a, b, c, d, mono}, CancellationToken(), {}, 2);

        const LibraryHealthReport report = LibraryHealth::groupIndex(index, CancellationToken());
        QCOMPARE(report.duplicates.size(), 1);
        // a and b are byte copies, and the comparison also fixes their order within the group.
        QCOMPARE(paths(report.duplicates.first().files), (QStringList{a, b}));
        QCOMPARE(report.versions.size(), 1);
        QCOMPARE(report.versions.first().faces.size(), 2);
        const QStringList versions = paths(report.versions.first().faces);
        // Compared as a set because both files carry the same version text, so their order says
        // nothing.
        QCOMPARE(QSet<QString>(versions.begin(), versions.end()), (QSet<QString>{c, d}));
        // The dates run alongside the faces, one for each of the two files.
        QCOMPARE(report.versions.first().fileDates.size(), 2);
    }

    // Faces that have no PostScript name are versions of one another when their family
    // and style agree (without case) and their bytes differ.
    void versionsWithoutPostScriptName_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("secondName");
        QTest::addColumn<QString>("secondFamily");
        QTest::addColumn<QString>("secondStyle");
        QTest::addColumn<char>("secondContent");
        QTest::addColumn<bool>("grouped");
        QTest::newRow("same family and style, other bytes") << "" << "" << "Planted" << "Bold" << 'b' << true;
        QTest::newRow("family in other case") << "" << "" << "PLANTED" << "bold" << 'b' << true;
        QTest::newRow("other style") << "" << "" << "Planted" << "Italic" << 'b' << false;
        QTest::newRow("byte copies") << "" << "" << "Planted" << "Bold" << 'a' << false;
        QTest::newRow("one of them has a PostScript name") << "" << "Planted-Bold" << "Planted" << "Bold" << 'b' << false;
    }

    void versionsWithoutPostScriptName()
    {
        QFETCH(QString, firstName);
        QFETCH(QString, secondName);
        QFETCH(QString, secondFamily);
        QFETCH(QString, secondStyle);
        QFETCH(char, secondContent);
        QFETCH(bool, grouped);
        if (!TestFonts::available(TestFonts::dejaVuSans()))
            QSKIP("font packages not installed");
        const FontFileRead real = FaceReader::read(TestFonts::dejaVuSans());
        QVERIFY(!real.faces.isEmpty());
        QTemporaryDir dir;
        FaceIndex index(dir.filePath(QStringLiteral("faces.sqlite")));
        QVERIFY(index.store({madeUp(real, QStringLiteral("/made/up/a.ttf"), firstName, QStringLiteral("Planted"),
                                    QStringLiteral("Bold"), 'a'),
                             madeUp(real, QStringLiteral("/made/up/b.ttf"), secondName, secondFamily, secondStyle,
                                    secondContent)}));

        const LibraryHealthReport report = LibraryHealth::groupIndex(index, CancellationToken());
        QCOMPARE(report.versions.size(), grouped ? 1 : 0);
        if (grouped) {
            QVERIFY(report.versions.first().postScriptName.isEmpty());
            QCOMPARE(report.versions.first().faces.size(), 2);
        }
    }

    void cancelledGroupingReportsNothing()
    {
        QTemporaryDir dir;
        FaceIndex index(dir.filePath(QStringLiteral("faces.sqlite")));
        CancellationToken token;
        // Cancelled before the call, so grouping has to return a default report and nothing half
        // done.
        token.cancel();
        QCOMPARE(LibraryHealth::groupIndex(index, token), LibraryHealthReport());
    }

    // An active copy of a font the system also has collides with the installed one; the
    // copy that fontconfig does not list loses to it.
    void activeCopyOfAnInstalledFontConflicts()
    {
        if (!TestFonts::available(TestFonts::dejaVuSans()))
            QSKIP("font packages not installed");
        QTemporaryDir dir;
        const QString copy = plant(dir, QStringLiteral("lib/DejaVuSans.ttf"), TestFonts::dejaVuSans(), 16);
        FaceIndex index(dir.filePath(QStringLiteral("faces.sqlite")));
        FaceIndexUpdate::run(index, {copy}, CancellationToken(), {}, 1);

        QHash<QString, QString> names;
        const QList<NameConflict> conflicts = LibraryHealth::conflicts(
            index, {copy}, dir.filePath(QStringLiteral("entries")), {}, CancellationToken(), &names);
        QCOMPARE(conflicts.size(), 1);
        QCOMPARE(conflicts.first().family, QStringLiteral("DejaVu Sans"));
        QCOMPARE(paths(conflicts.first().activeFaces), QStringList{copy});
        QVERIFY(conflicts.first().systemFiles.contains(TestFonts::dejaVuSans()));
        QCOMPARE(conflicts.first().winner, TestFonts::dejaVuSans());
        // The condensed face lists "DejaVu Sans" among its families and "Book" among its
        // styles, but not as one name: it does not answer "DejaVu Sans Book".
        const QString condensed = QFileInfo(TestFonts::dejaVuSans()).dir().filePath(QStringLiteral("DejaVuSansCondensed.ttf"));
        if (QFile::exists(condensed))
            QVERIFY(!conflicts.first().systemFiles.contains(condensed));
        // The name answers with the active copy: it is what the user activated.
        QCOMPARE(names.value(LibraryHealth::nameKey(QStringLiteral("dejavu sans"), QStringLiteral("BOOK"))), copy);
    }

    void checkVisibilityFindsMissingAndLeftoverEntries()
    {
        if (!TestFonts::available(TestFonts::dejaVuSans()))
            QSKIP("font packages not installed");
        QTemporaryDir dir;
        // Neither this folder nor the entry below is created, so the entry is certain to be
        // absent.
        const QString folder = dir.filePath(QStringLiteral("fonts/Quillery"));
        // Each pair holds the font file and the path of its entry. The flag tells whether the
        // entries should be listed: with true an absent entry is a problem, with false it is the
        // expected state.
        const QList<VisibilityProblem> missing = LibraryHealth::checkVisibility(
            {{TestFonts::dejaVuSans(), folder + QStringLiteral("/00/x-DejaVuSans.ttf")}}, true, folder);
        QCOMPARE(missing.size(), 1);
        QVERIFY(missing.first().shouldBeListed);
        QVERIFY2(missing.first().reason.contains(QStringLiteral("missing")), qPrintable(missing.first().reason));
        // A deactivated font whose entry nobody lists is as it should be.
        QVERIFY(LibraryHealth::checkVisibility({{TestFonts::dejaVuSans(), folder + QStringLiteral("/00/x.ttf")}},
                                               false, folder)
                    .isEmpty());
    }
};

QTEST_GUILESS_MAIN(LibraryHealthTest)
#include "libraryhealthtest.moc"

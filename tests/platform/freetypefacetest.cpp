// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/freetypeface.h"
#include "testfonts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Opens installed fonts through FreeTypeFace, from a path and from bytes in memory, and expects
// both ways to report the same names, glyph count and axes. The other tests cover the edges: names
// a font lacks, a name id asked for twice, a file emptied while its face is open, and input that
// is no font, for which opening gives a null result.
class FreeTypeFaceTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileAndMemoryAgree_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("static TrueType") << TestFonts::dejaVuSans();
        QTest::newRow("CFF OpenType") << TestFonts::cantarell();
        QTest::newRow("variable TrueType") << TestFonts::interVariable();
    }

    void fileAndMemoryAgree()
    {
        QFETCH(QString, path);
        // A font that is not installed skips its row and does not fail it.
        if (!TestFonts::available(path))
            QSKIP("font package not installed");
        qint64 size = -1;
        const auto fromFile = FreeTypeFace::openFile(path, &size);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto fromMemory = FreeTypeFace::openMemory(file.readAll());
        QVERIFY(fromFile && fromMemory);
        QCOMPARE(size, file.size());
        QCOMPARE(fromFile->postScriptName(), fromMemory->postScriptName());
        QCOMPARE(fromFile->glyphCount(), fromMemory->glyphCount());
        // 9999 is an id that missingNamesAreNull() expects to find nothing for, so the two ways
        // are compared on absent names as well.
        const QList<quint32> ids = {1, 2, 4, 6, 16, 17, 256, 9999};
        QCOMPARE(fromFile->names(ids), fromMemory->names(ids));
        QCOMPARE(fromFile->variationAxes().size(), fromMemory->variationAxes().size());
    }

    void missingNamesAreNull()
    {
        const auto face = FreeTypeFace::openFile(TestFonts::dejaVuSans());
        QVERIFY(face);
        // The answers come in the order of the ids, one for each, so a missing name keeps its
        // place as a null string and does not shift the others.
        const QList<QString> names = face->names({1, 9999});
        QCOMPARE(names[0], QStringLiteral("DejaVu Sans"));
        QVERIFY(names[1].isNull());
    }

    void fileTruncatedWhileOpenDoesNotCrash()
    {
        // A font tool rewriting the file in place while we read it: with a mapped file
        // the next access would kill the process with SIGBUS.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Rewritten.ttf"));
        QVERIFY(QFile::copy(TestFonts::interVariable(), path));
        const auto face = FreeTypeFace::openFile(path);
        QVERIFY(face);
        QFile file(path);
        // Truncates the file in place, so the open face still refers to the same inode, which is
        // now empty. The results of the calls below do not matter; they only have to return.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.close();
        face->names({1, 2, 4, 16, 17, 256, 257});
        face->variationAxes();
        face->postScriptName();
    }

    void axesSharingANameRecordBothGetIt()
    {
        const auto face = FreeTypeFace::openFile(TestFonts::interVariable());
        QVERIFY(face);
        const auto axes = face->variationAxes();
        QVERIFY(!axes.isEmpty());
        const quint32 id = axes.first().nameId;
        // The same id twice, with another between, stands for two axes that share one name record.
        // A lookup that stopped at the first match would leave the last place empty.
        const QList<QString> names = face->names({id, 1, id});
        QVERIFY(!names[0].isEmpty());
        QCOMPARE(names[2], names[0]);
        QVERIFY(!names[1].isEmpty());
    }

    void notFontsDoNotOpen()
    {
        QVERIFY(!FreeTypeFace::openMemory(QByteArray("not a font")));
        QVERIFY(!FreeTypeFace::openMemory(QByteArray()));
        QVERIFY(!FreeTypeFace::openFile(QStringLiteral("/nonexistent/font.ttf")));
        // A folder does exist at this path, so this is a different case from the missing file
        // above.
        QVERIFY(!FreeTypeFace::openFile(QStringLiteral("/")));
    }
};

QTEST_GUILESS_MAIN(FreeTypeFaceTest)
#include "freetypefacetest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontlinkfolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

class FontLinkFolderTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linkNameFitsAndKeepsTheBaseName_data();
    void linkNameFitsAndKeepsTheBaseName();
    void sameBaseNameInTwoFoldersGivesTwoLinks();
    void linkStates();
    void fileInTheWayIsNeverReplacedOrRemoved();
    void symlinkedLinkFolderIsRefused();
    void staleScanRemovesOnlyDanglingLinks();
    void emptyBucketIsRemovedButAFullOneIsNot();
};

void FontLinkFolderTest::linkNameFitsAndKeepsTheBaseName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expectedTail");

    QTest::newRow("short name kept whole") << "/fonts/Serif Bold.ttf" << "-Serif Bold.ttf";
    QTest::newRow("control characters replaced") << QStringLiteral("/fonts/A\nB\tC.otf")
                                                  << "-A_B_C.otf";
    QTest::newRow("long ASCII name keeps its extension")
        << "/fonts/" + QString(300, u'x') + ".ttf" << ".ttf";
    QTest::newRow("long two-byte name cut on a character boundary")
        << "/fonts/" + QString(200, QChar(0x00e9)) + ".otf" << ".otf";
    QTest::newRow("long three-byte name") << "/fonts/" + QString(120, QChar(0x6587)) + ".ttc"
                                          << ".ttc";
    QTest::newRow("long name of emoji keeps surrogate pairs whole")
        << "/fonts/" + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(80) + ".ttf" << ".ttf";
    QTest::newRow("long extension is treated as part of the name")
        << "/fonts/" + QString(300, u'y') << QString();
}

void FontLinkFolderTest::linkNameFitsAndKeepsTheBaseName()
{
    QFETCH(QString, path);
    QFETCH(QString, expectedTail);

    const QString name = FontLinkFolder::linkNameFor(path);
    const QByteArray bytes = name.toUtf8();
    QVERIFY2(bytes.size() <= NAME_MAX, qPrintable(QString::number(bytes.size())));
    QVERIFY(!name.contains(u'/'));
    QVERIFY(!name.startsWith(u'.'));
    QVERIFY(name.endsWith(expectedTail));
    // The UTF-8 form decodes back to the same text: no character was cut in half.
    QCOMPARE(QString::fromUtf8(bytes), name);
    QVERIFY(!name.contains(QChar::ReplacementCharacter));
    // Only shortened when it had to be.
    if (path.toUtf8().size() > NAME_MAX + 16)
        QVERIFY(bytes.size() > NAME_MAX - 4);
}

void FontLinkFolderTest::sameBaseNameInTwoFoldersGivesTwoLinks()
{
    const FontLinkFolder folder(QStringLiteral("/tmp/fonts"));
    const QString a = folder.linkFor(QStringLiteral("/one/Serif.ttf"));
    const QString b = folder.linkFor(QStringLiteral("/two/Serif.ttf"));
    QVERIFY(a != b);
    QVERIFY(a.startsWith(QStringLiteral("/tmp/fonts/Quillery/")));
    QVERIFY(a.endsWith(QStringLiteral("-Serif.ttf")));
    // Stable across calls and instances: the location is derived, never stored.
    QCOMPARE(FontLinkFolder(QStringLiteral("/tmp/fonts/")).linkFor(QStringLiteral("/one/Serif.ttf")), a);
}

void FontLinkFolderTest::linkStates()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const FontLinkFolder folder(dir.filePath(QStringLiteral("fonts")));
    const QString font = dir.filePath(QStringLiteral("Serif.ttf"));
    int error = -1;

    QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::absent);
    QCOMPARE(error, 0);

    QStringList changed;
    QCOMPARE(folder.ensureBucket(font, &changed), 0);
    QCOMPARE(changed, QStringList({folder.userFontDirectory(), folder.root()}));
    QCOMPARE(folder.link(font), 0);
    QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::ours);

    // A link of ours with this name that points elsewhere is replaced.
    QVERIFY(::unlink(QFile::encodeName(folder.linkFor(font)).constData()) == 0);
    QVERIFY(::symlink("/elsewhere.ttf", QFile::encodeName(folder.linkFor(font)).constData()) == 0);
    QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::elsewhere);
    QCOMPARE(folder.link(font), 0);
    QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::ours);
    QCOMPARE(QFile::symLinkTarget(folder.linkFor(font)), font);

    changed.clear();
    QCOMPARE(folder.ensureBucket(font, &changed), 0);
    QVERIFY(changed.isEmpty());
    QCOMPARE(folder.unlink(font), 0);
    QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::absent);
    QCOMPARE(folder.unlink(font), 0);
}

void FontLinkFolderTest::fileInTheWayIsNeverReplacedOrRemoved()
{
    QTemporaryDir dir;
    const FontLinkFolder folder(dir.filePath(QStringLiteral("fonts")));
    const QString font = dir.filePath(QStringLiteral("Serif.ttf"));
    QStringList changed;
    QCOMPARE(folder.ensureBucket(font, &changed), 0);
    QFile inTheWay(folder.linkFor(font));
    QVERIFY(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.write("user data");
    inTheWay.close();

    int error = 0;
    QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::notALink);
    QCOMPARE(folder.link(font), EEXIST);
    QCOMPARE(folder.unlink(font), EEXIST);
    QVERIFY(folder.removeStaleLinks().isEmpty());
    QVERIFY(!folder.removeIfEmpty(folder.bucketFor(font)));
    QVERIFY(inTheWay.open(QIODevice::ReadOnly));
    QCOMPARE(inTheWay.readAll(), QByteArray("user data"));
}

void FontLinkFolderTest::symlinkedLinkFolderIsRefused()
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("fonts"))));
    QVERIFY(QFile::link(elsewhere, dir.filePath(QStringLiteral("fonts/Quillery"))));

    const FontLinkFolder folder(dir.filePath(QStringLiteral("fonts")));
    QStringList changed;
    QCOMPARE(folder.ensureBucket(dir.filePath(QStringLiteral("Serif.ttf")), &changed), ENOTDIR);
    QVERIFY(QDir(elsewhere).isEmpty());
    QVERIFY(folder.buckets().isEmpty());
}

void FontLinkFolderTest::staleScanRemovesOnlyDanglingLinks()
{
    QTemporaryDir dir;
    const FontLinkFolder folder(dir.filePath(QStringLiteral("fonts")));
    const QString kept = dir.filePath(QStringLiteral("Kept.ttf"));
    const QString gone = dir.filePath(QStringLiteral("Gone.ttf"));
    for (const QString& font : {kept, gone}) {
        QFile file(font);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QStringList changed;
        QCOMPARE(folder.ensureBucket(font, &changed), 0);
        QCOMPARE(folder.link(font), 0);
    }
    QVERIFY(QFile::remove(gone));

    QCOMPARE(folder.removeStaleLinks(), QStringList{folder.bucketFor(gone)});
    QVERIFY(QFileInfo(folder.linkFor(kept)).isSymLink());
    QVERIFY(!QFileInfo(folder.linkFor(gone)).isSymLink());
    QVERIFY(QFileInfo::exists(kept));
    QVERIFY(folder.removeStaleLinks().isEmpty());
}

void FontLinkFolderTest::emptyBucketIsRemovedButAFullOneIsNot()
{
    QTemporaryDir dir;
    const FontLinkFolder folder(dir.filePath(QStringLiteral("fonts")));
    const QString font = dir.filePath(QStringLiteral("Serif.ttf"));
    QStringList changed;
    QCOMPARE(folder.ensureBucket(font, &changed), 0);
    QCOMPARE(folder.link(font), 0);
    QVERIFY(!folder.removeIfEmpty(folder.bucketFor(font)));
    QCOMPARE(folder.buckets(), QStringList{folder.bucketFor(font)});
    QCOMPARE(folder.unlink(font), 0);
    QVERIFY(folder.removeIfEmpty(folder.bucketFor(font)));
    QVERIFY(folder.buckets().isEmpty());
}

QTEST_GUILESS_MAIN(FontLinkFolderTest)
#include "fontlinkfoldertest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/fontregistry.h"
#include "testfonts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

class FontRegistryTest final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    QString copyOf(const QString& source, const QString& name)
    {
        return TestFonts::copyInto(source, dir.path(), name);
    }

    static QUrl url(const QString& path) { return QUrl::fromLocalFile(path); }

private Q_SLOTS:
    void registeredFontIsFoundByPathAndName()
    {
        FontRegistry registry;
        const QString path = TestFonts::dejaVuSans();
        QVERIFY(registry.registerFont(url(path)));
        QCOMPARE(registry.count(), 1);

        const auto byPath = registry.findByPath(path);
        QVERIFY(byPath);
        QCOMPARE(byPath->postScriptName, QStringLiteral("DejaVuSans"));
        QCOMPARE(byPath->face->glyphCount(), 6253u);
        QCOMPARE(registry.findByPostScriptName(QStringLiteral("DejaVuSans")), byPath);
        QCOMPARE(registry.find(path), byPath);
        QCOMPARE(registry.find(QStringLiteral("DejaVuSans")), byPath);
        QVERIFY(!registry.find(QStringLiteral("DejaVuSerif")));

        registry.unregisterFont(url(path));
        QCOMPARE(registry.count(), 0);
        QVERIFY(!registry.find(path));
        QVERIFY(!registry.find(QStringLiteral("DejaVuSans")));
    }

    void cffFontRegisters()
    {
        FontRegistry registry;
        QVERIFY(registry.registerFont(url(TestFonts::cantarell())));
        QVERIFY(registry.find(QStringLiteral("Cantarell-Regular")));
    }

    void unusableFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text named ttf") << QByteArray("not a font\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("sfnt header without tables") << QByteArray("\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12);
    }

    void unusableFilesAreRefused()
    {
        QFETCH(QByteArray, content);
        const QString path = dir.filePath(QStringLiteral("Broken.ttf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        FontRegistry registry;
        QVERIFY(!registry.registerFont(url(path)));
        QCOMPARE(registry.count(), 0);
        QVERIFY(!registry.find(path));
    }

    void missingFileAndFolderAreRefused()
    {
        FontRegistry registry;
        QVERIFY(!registry.registerFont(url(dir.filePath(QStringLiteral("missing.ttf")))));
        QVERIFY(!registry.registerFont(url(dir.path())));
        QCOMPARE(registry.count(), 0);
    }

    void unregisteringAnUnknownPathIsHarmless()
    {
        FontRegistry registry;
        QVERIFY(registry.registerFont(url(TestFonts::dejaVuSans())));
        registry.unregisterFont(url(dir.filePath(QStringLiteral("never.ttf"))));
        QCOMPARE(registry.count(), 1);
    }

    void sharedNameFindsTheLatestStillRegistered()
    {
        // Two versions of one font in different folders share their PostScript name.
        const QString first = copyOf(TestFonts::dejaVuSans(), QStringLiteral("v1.ttf"));
        const QString second = copyOf(TestFonts::dejaVuSans(), QStringLiteral("v2.ttf"));
        FontRegistry registry;
        QVERIFY(registry.registerFont(url(first)));
        QVERIFY(registry.registerFont(url(second)));
        QCOMPARE(registry.find(QStringLiteral("DejaVuSans"))->path, second);
        QCOMPARE(registry.find(first)->path, first);

        registry.unregisterFont(url(second));
        QCOMPARE(registry.find(QStringLiteral("DejaVuSans"))->path, first);
        registry.unregisterFont(url(first));
        QVERIFY(!registry.find(QStringLiteral("DejaVuSans")));
    }

    void registeringAgainReplacesTheData()
    {
        const QString path = copyOf(TestFonts::dejaVuSans(), QStringLiteral("Changing.ttf"));
        FontRegistry registry;
        QVERIFY(registry.registerFont(url(path)));
        const auto before = registry.find(path);

        QFile::remove(path);
        QVERIFY(QFile::copy(TestFonts::cantarell(), path));
        QVERIFY(registry.registerFont(url(path)));
        QCOMPARE(registry.count(), 1);
        QCOMPARE(registry.find(path)->postScriptName, QStringLiteral("Cantarell-Regular"));
        QVERIFY(!registry.find(QStringLiteral("DejaVuSans")));
        // The old data lives on for whoever still holds it.
        QCOMPARE(before->face->glyphCount(), 6253u);
    }

    void heldFaceSurvivesUnregistrationAndTruncation()
    {
        const QString path = copyOf(TestFonts::dejaVuSans(), QStringLiteral("Truncated.ttf"));
        FontRegistry registry;
        QVERIFY(registry.registerFont(url(path)));
        const auto held = registry.find(path);
        registry.unregisterFont(url(path));
        // A font tool rewriting the file in place must not pull the data from under us.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.close();
        QCOMPARE(held->face->glyphCount(), 6253u);
        QVERIFY(held->face->codePoints().contains(U'A'));
    }

    void concurrentRegistrationAndLookup()
    {
        FontRegistry registry;
        const QStringList paths = {copyOf(TestFonts::dejaVuSans(), QStringLiteral("a.ttf")),
                                   copyOf(TestFonts::dejaVuSerif(), QStringLiteral("b.ttf")),
                                   copyOf(TestFonts::cantarell(), QStringLiteral("c.otf"))};
        QFuture<void> writer = QtConcurrent::run([&] {
            for (int i = 0; i < 30; ++i) {
                for (const QString& p : paths)
                    registry.registerFont(url(p));
                for (const QString& p : paths)
                    registry.unregisterFont(url(p));
            }
        });
        // Failures are only counted here: returning early would leave the writer using
        // the registry after it is gone.
        int seen = 0;
        int broken = 0;
        while (!writer.isFinished()) {
            for (const QString& p : paths) {
                if (const auto font = registry.find(p)) {
                    broken += font->face->glyphCount() > 0 ? 0 : 1;
                    ++seen;
                }
            }
        }
        writer.waitForFinished();
        QCOMPARE(broken, 0);
        QVERIFY(seen > 0);
        QCOMPARE(registry.count(), 0);
    }
};

QTEST_GUILESS_MAIN(FontRegistryTest)
#include "fontregistrytest.moc"

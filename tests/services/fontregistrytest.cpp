// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/fontregistry.h"
#include "testfonts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

#include <atomic>

// Runs FontRegistry on real fonts and keeps two states apart: being registered, seen through
// count() and contains(), and having the bytes in memory, seen through isLoaded() and
// loadedBytes(). Registering a font enters it under its path and its PostScript name and loads it.
// A small byte budget then makes the registry let go of the least recently used bytes, and a later
// lookup reads the file again. Pins and results still held by a caller are tested as exceptions to
// that, and the last test mixes registration and lookup across two threads.
class FontRegistryTest final : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run, so files of earlier tests may still be in it. Tests for
    // absent files use names that no test creates.
    QTemporaryDir dir;

    QString copyOf(const QString& source, const QString& name)
    {
        return TestFonts::copyInto(source, dir.path(), name);
    }

    static QUrl url(const QString& path) { return QUrl::fromLocalFile(path); }

    // Copies of one font, so that every copy costs the same bytes.
    QStringList copies(int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths.append(copyOf(TestFonts::dejaVuSans(), QStringLiteral("copy%1.ttf").arg(i)));
        return paths;
    }

    static qint64 sizeOfOne() { return QFileInfo(TestFonts::dejaVuSans()).size(); }

    // Asks isLoaded() and not find(), since a lookup would read the file again and change the very
    // state being observed. The names come back in the order of paths, not in order of use.
    static QStringList loaded(const FontRegistry& registry, const QStringList& paths)
    {
        QStringList result;
        for (const QString& path : paths) {
            if (registry.isLoaded(path))
                result.append(QFileInfo(path).fileName());
        }
        return result;
    }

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
        // find() accepts either a path or a PostScript name, and both ways must lead to the same
        // font as the specific lookups.
        QCOMPARE(registry.findByPostScriptName(QStringLiteral("DejaVuSans")), byPath);
        QCOMPARE(registry.find(path), byPath);
        QCOMPARE(registry.find(QStringLiteral("DejaVuSans")), byPath);
        // A name that merely begins alike finds nothing.
        QVERIFY(!registry.find(QStringLiteral("DejaVuSerif")));

        registry.unregisterFont(url(path));
        QCOMPARE(registry.count(), 0);
        // One call by path has to remove the name as well as the path.
        QVERIFY(!registry.find(path));
        QVERIFY(!registry.find(QStringLiteral("DejaVuSans")));
    }

    // Covers a font with CFF outlines, where the test above uses one with TrueType outlines.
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
        // The length is given because the content begins with a zero byte. Without it the array
        // would end there and this row would repeat the empty one.
        QTest::newRow("sfnt header without tables") << QByteArray("\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12);
    }

    void unusableFilesAreRefused()
    {
        QFETCH(QByteArray, content);
        const QString path = dir.filePath(QStringLiteral("Broken.ttf"));
        QFile file(path);
        // Both rows and reruns use the same path, so the previous content is cut off before the
        // new one is written.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        FontRegistry registry;
        QVERIFY(!registry.registerFont(url(path)));
        QCOMPARE(registry.count(), 0);
        // A refused file must not leave an entry behind that a later lookup could try to read.
        QVERIFY(!registry.find(path));
    }

    void missingFileAndFolderAreRefused()
    {
        FontRegistry registry;
        QVERIFY(!registry.registerFont(url(dir.filePath(QStringLiteral("missing.ttf")))));
        // The folder exists, so this checks a path that is present but cannot be read as a font.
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
        // The name leads to the font registered last, while each path still leads to its own file.
        QCOMPARE(registry.find(QStringLiteral("DejaVuSans"))->path, second);
        QCOMPARE(registry.find(first)->path, first);

        registry.unregisterFont(url(second));
        // Removing v2 uncovers v1 under the shared name; the name disappears only with its last
        // font.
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

        // QFile::copy() does not overwrite an existing file, so the old one has to go first.
        QFile::remove(path);
        QVERIFY(QFile::copy(TestFonts::cantarell(), path));
        QVERIFY(registry.registerFont(url(path)));
        // The same path registered twice remains one registration, with the new name in place of
        // the old.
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
        // A glyph count alone could have been stored at registration, so the character map is
        // asked for as well.
        QVERIFY(held->face->codePoints().contains(U'A'));
    }

    void bytesStayWithinTheBudget()
    {
        const QStringList paths = copies(4);
        // Multiplying first keeps the half: a font of 1000 bytes gives a budget of 2500. Two
        // copies take 2000 and fit, a third would make 3000.
        FontRegistry registry(sizeOfOne() * 5 / 2);   // room for two
        QCOMPARE(registry.loadedBytes(), 0);
        QVERIFY(registry.registerFont(url(paths[0])));
        QVERIFY(registry.registerFont(url(paths[1])));
        QCOMPARE(registry.loadedBytes(), 2 * sizeOfOne());
        QVERIFY(registry.find(paths[0]));   // drawing copy0 makes copy1 the least recently used
        QVERIFY(registry.registerFont(url(paths[2])));
        // The order of use was copy1, copy0, copy2, so bringing in copy2 let go of copy1.
        QCOMPARE(loaded(registry, paths), (QStringList{QStringLiteral("copy0.ttf"), QStringLiteral("copy2.ttf")}));
        QVERIFY(registry.loadedBytes() <= registry.byteBudget());

        // Let go, but still registered by path and by name, without reading anything.
        QCOMPARE(registry.count(), 3);
        QVERIFY(registry.contains(paths[1]));
        QVERIFY(!registry.isLoaded(paths[1]));

        // The next lookup reads it again and lets go of the least recently used instead.
        const auto again = registry.findByPath(paths[1]);
        QVERIFY(again);
        QCOMPARE(again->face->glyphCount(), 6253u);
        QCOMPARE(again->postScriptName, QStringLiteral("DejaVuSans"));
        // The lookup of copy1 needed room, and copy0 had gone unused for longer than copy2.
        QCOMPARE(loaded(registry, paths), (QStringList{QStringLiteral("copy1.ttf"), QStringLiteral("copy2.ttf")}));

        registry.unregisterFont(url(paths[2]));
        registry.unregisterFont(url(paths[0]));   // let go already: nothing to subtract
        // Only copy1 is still in memory. Subtracting for copy0 a second time would make this total
        // too small.
        QCOMPARE(registry.loadedBytes(), sizeOfOne());
    }

    void fontLargerThanTheBudgetIsKeptWhileInUse()
    {
        const QStringList paths = copies(2);
        // No font fits into one byte, so the registry is over its budget whenever anything is
        // loaded. The font used last stays all the same, and each new use displaces the one
        // before.
        FontRegistry registry(1);
        QVERIFY(registry.registerFont(url(paths[0])));
        QVERIFY(registry.isLoaded(paths[0]));
        QVERIFY(registry.registerFont(url(paths[1])));
        QCOMPARE(loaded(registry, paths), QStringList{QStringLiteral("copy1.ttf")});
        QVERIFY(registry.find(paths[0]));
        QCOMPARE(loaded(registry, paths), QStringList{QStringLiteral("copy0.ttf")});
    }

    void pinnedFontIsNeverLetGo()
    {
        const QStringList paths = copies(4);
        FontRegistry registry(1);
        // Taken before the font is registered, as the preview pane does.
        FontRegistry::Pin pin = registry.keepLoaded(paths[0]);
        QVERIFY(pin.isHeld());
        QCOMPARE(pin.path(), paths[0]);
        for (const QString& path : paths)
            QVERIFY(registry.registerFont(url(path)));
        // copy0 stays because of its pin and copy3 because it was used last; copy1 and copy2 were
        // let go on the way.
        QCOMPARE(loaded(registry, paths), (QStringList{QStringLiteral("copy0.ttf"), QStringLiteral("copy3.ttf")}));

        // Registering again (the file changed) keeps the pin.
        QVERIFY(registry.registerFont(url(paths[0])));
        // Registering copy0 again made it the most recent font, which alone would keep it. Using
        // copy1 takes that protection away, so only the pin is left to hold copy0.
        QVERIFY(registry.find(paths[1]));
        QVERIFY(registry.isLoaded(paths[0]));

        // A moved pin still holds; a second pin of the path holds on its own.
        FontRegistry::Pin moved = std::move(pin);
        QVERIFY(!pin.isHeld());
        FontRegistry::Pin second = registry.keepLoaded(paths[0]);
        moved.release();
        // Another use puts pressure on the budget while only the second pin remains.
        QVERIFY(registry.find(paths[2]));
        QVERIFY(registry.isLoaded(paths[0]));

        // The last pin going brings the total back within the budget.
        second = FontRegistry::Pin();
        QCOMPARE(loaded(registry, paths), QStringList{QStringLiteral("copy2.ttf")});
    }

    void letGoFontFollowsItsFile()
    {
        const QStringList paths = copies(2);
        FontRegistry registry(1);
        QVERIFY(registry.registerFont(url(paths[0])));
        QVERIFY(registry.registerFont(url(paths[1])));
        // The lookups below depend on this: while copy0 was in memory, they would not need to look
        // at its file.
        QVERIFY(!registry.isLoaded(paths[0]));

        // Gone: nothing to draw, but still registered, and found again once it is back.
        QVERIFY(QFile::remove(paths[0]));
        QVERIFY(!registry.find(paths[0]));
        QCOMPARE(registry.find(QStringLiteral("DejaVuSans"))->path, paths[1]);
        // A failed read costs only that lookup. The registration stays, so the path can be tried
        // again later.
        QVERIFY(registry.contains(paths[0]));
        QCOMPARE(registry.count(), 2);

        // No longer a font.
        QFile text(paths[0]);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a font");
        text.close();
        QVERIFY(!registry.findByPath(paths[0]));

        // Another font now: its new name finds it, its old name finds only copy1.
        QVERIFY(QFile::remove(paths[0]));
        QVERIFY(QFile::copy(TestFonts::cantarell(), paths[0]));
        // Reading the file again also renews the name under which it is registered, so this lookup
        // by path comes before the lookups by name.
        const auto changed = registry.findByPath(paths[0]);
        QVERIFY(changed);
        QCOMPARE(changed->postScriptName, QStringLiteral("Cantarell-Regular"));
        QCOMPARE(registry.find(QStringLiteral("Cantarell-Regular"))->path, paths[0]);
        QCOMPARE(registry.find(QStringLiteral("DejaVuSans"))->path, paths[1]);
        registry.unregisterFont(url(paths[0]));
        // Unregistering has to remove the name the font has now, not the one it had when it was
        // registered.
        QVERIFY(!registry.find(QStringLiteral("Cantarell-Regular")));
    }

    // The first row keeps the fonts in memory; the second, with one byte, makes lookups read files
    // while the writer changes the registrations.
    void concurrentRegistrationAndLookup_data()
    {
        QTest::addColumn<qint64>("budget");
        QTest::newRow("all in memory") << FontRegistry::defaultByteBudget;
        QTest::newRow("lookups read the files again") << qint64(1);
    }

    void concurrentRegistrationAndLookup()
    {
        QFETCH(qint64, budget);
        FontRegistry registry(budget);
        const QStringList paths = {copyOf(TestFonts::dejaVuSans(), QStringLiteral("a.ttf")),
                                   copyOf(TestFonts::dejaVuSerif(), QStringLiteral("b.ttf")),
                                   copyOf(TestFonts::cantarell(), QStringLiteral("c.otf"))};
        // On a loaded machine the writer can finish its rounds before this thread first
        // runs, so it goes on until a lookup has found a font (or a generous deadline).
        std::atomic<int> seen = 0;
        QFuture<void> writer = QtConcurrent::run([&] {
            QElapsedTimer clock;
            clock.start();
            // At least 30 rounds are run, even if a font was seen in the first. After that the
            // loop goes on only while nothing has been seen, for up to 120000 milliseconds.
            for (int i = 0; i < 30 || (seen.load() == 0 && clock.elapsed() < 120000); ++i) {
                for (const QString& p : paths)
                    registry.registerFont(url(p));
                for (const QString& p : paths)
                    registry.unregisterFont(url(p));
            }
        });
        // Failures are only counted here: returning early would leave the writer using
        // the registry after it is gone.
        int broken = 0;
        while (!writer.isFinished()) {
            for (const QString& p : paths) {
                // Finding nothing is normal here, because the writer spends part of each round
                // with the fonts unregistered. A font that is found must remain usable even if it
                // is unregistered during the next line.
                if (const auto font = registry.find(p)) {
                    broken += font->face->glyphCount() > 0 ? 0 : 1;
                    ++seen;
                }
            }
        }
        writer.waitForFinished();
        QCOMPARE(broken, 0);
        QVERIFY(seen.load() > 0);
        QCOMPARE(registry.count(), 0);
        // Each round ends with every path unregistered, so nothing may remain. Bytes left over
        // would mean that a lookup had put a font back in memory after its registration ended.
        QCOMPARE(registry.loadedBytes(), 0);
    }
};

// Runs the tests with a plain core application, as reading fonts needs no display.
QTEST_GUILESS_MAIN(FontRegistryTest)
#include "fontregistrytest.moc"

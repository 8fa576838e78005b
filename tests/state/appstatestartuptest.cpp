// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include "scanning/filesystemservice.h"
#include "stdoutcapture.h"

#include <QSignalSpy>
#include <QTest>

// Runs AppState::loadPersistedState against a store, settings and font files that each test
// prepares beforehand. What the call sets before it returns, such as sources, sidebar selection
// and preview size, is checked at once. Font activation and scanning go on in the event loop, so
// the tests wait for isProcessing and isIndexing to turn false before they look at the outcome.
// Results are often checked twice, in the state and as read back from the store, because a start
// also rewrites what it loaded. Each test builds its own TestAppState, so no data passes from one
// to the next.
class AppStateStartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStart()
    {
        TestAppState f;
        QStringList messages;
        connect(f.state.get(), &AppState::processingMessageChanged, this, [&] { messages << f.state->processingMessage(); });
        // The capture starts before the load, so any complaint about absent files would be caught.
        // A start without a store is a normal case and prints nothing.
        StdoutCapture out;
        QSignalSpy processing(f.state.get(), &AppState::isProcessingChanged);
        f.state->loadPersistedState();
        // The restore has nothing to do, yet it is still running when the call returns.
        QVERIFY(f.state->isProcessing());
        QTRY_VERIFY(!f.state->isProcessing() && !f.state->isIndexing());
        // At least one rise to true and one fall to false. The spy must exist before the load, or
        // the rise would go uncounted.
        QVERIFY(processing.count() >= 2);
        QVERIFY(out.lines().isEmpty());
        QVERIFY(f.state->sources().isEmpty());
        QVERIFY(f.state->collections().isEmpty());
        QVERIFY(f.state->activatedFonts().isEmpty());
        QVERIFY(!f.state->sidebarSelection());
        // With no stored fonts the general message is the only one. The counted form, "(0 of n)",
        // follows only when there is something to activate, as storedLibraryComesBack shows.
        QCOMPARE(messages, QStringList{QStringLiteral("Restoring fonts\u2026")});
        // Loading writes the defaults back, so both keys exist after the first start.
        QCOMPARE(f.settings->value(QStringLiteral("quillery_preview_text")).toString(),
                 QStringLiteral("The quick brown fox jumps over the lazy dog"));
        QCOMPARE(f.settings->value(QStringLiteral("quillery_preview_size")).toDouble(), 36.0);
        QFile saved(f.storePath(QStringLiteral("activated_fonts.json")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The empty list is saved too, as the two bytes "[]", rather than leaving the file out.
        QCOMPARE(saved.readAll(), QByteArray("[]"));
    }

    void previewSize_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("shown");
        QTest::newRow("zero") << QVariant(0.0) << 36.0;
        QTest::newRow("negative") << QVariant(-4.0) << 36.0;
        QTest::newRow("fractional") << QVariant(12.5) << 12.5;
        // An invalid QVariant stands for a key that was never written.
        QTest::newRow("absent") << QVariant() << 36.0;
    }
    void previewSize()
    {
        QFETCH(QVariant, stored);
        QFETCH(double, shown);
        TestAppState f;
        if (stored.isValid())
            f.settings->setValue(QStringLiteral("quillery_preview_size"), stored);
        f.state->loadPersistedState();
        // Read without waiting: the size has to be in place when loadPersistedState returns.
        QCOMPARE(f.state->previewSize(), shown);
        // The corrected value replaces the stored one, so a stored -4.0 reads 36.0 afterwards,
        // while 12.5 stays as it was.
        QCOMPARE(f.settings->value(QStringLiteral("quillery_preview_size")).toDouble(), shown);
        QTRY_VERIFY(!f.state->isProcessing() && !f.state->isIndexing());
    }

    void storedLibraryComesBack()
    {
        TestAppState f;
        QList<FolderSource> sources;
        // The names are not in alphabetical order, so a load that sorted them (one, three, two)
        // would fail the comparison below.
        for (const char* name : {"one", "two", "three"}) {
            f.touch(QString::fromLatin1(name) + QStringLiteral("/x.ttf"));
            sources.append({QUuid::createUuid(), f.folder(QString::fromLatin1(name)), QString::fromLatin1(name)});
        }
        f.persistence->saveSources(sources);
        // Favorites is saved second on purpose: the load has to move it to the front.
        f.persistence->saveCollections({{QUuid::createUuid(), QStringLiteral("b"), {}, std::nullopt},
                                        {QUuid::createUuid(), QStringLiteral("Favorites"), {}, std::nullopt}});
        QSet<QString> stored;
        for (int i = 0; i < 5; ++i)
            stored.insert(f.touch(QStringLiteral("one/f%1.otf").arg(i)));
        const QString deleted = f.folder(QStringLiteral("one/f3.otf"));
        f.persistence->saveActivatedFonts(stored);
        // Deleted only after the list was saved, so the store still names five fonts while four
        // exist.
        QFile::remove(deleted);

        QStringList messages;
        connect(f.state.get(), &AppState::processingMessageChanged, this, [&] { messages << f.state->processingMessage(); });
        f.state->loadPersistedState();
        QCOMPARE(f.state->sources(), sources);
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(sources.first().id));
        QCOMPARE(f.state->collections().first().name, QStringLiteral("Favorites"));
        QTRY_VERIFY(!f.state->isProcessing() && !f.state->isIndexing());

        stored.remove(deleted);
        QCOMPARE(f.state->activatedFonts(), stored);
        QCOMPARE(f.persistence->loadActivatedFonts(), stored);
        // One activation for each remaining file, and no call of another kind. The log writes an
        // activation as a plus sign followed by the path.
        QCOMPARE(f.activation->calls().size(), 4);
        QVERIFY(!f.activation->calls().contains(u'+' + deleted));
        QCOMPARE(messages.value(0), QStringLiteral("Restoring fonts\u2026"));
        // The missing file is sorted out before the count is made, hence 4 and not 5.
        QCOMPARE(messages.value(1), QStringLiteral("Restoring fonts (0 of 4)..."));
        QVERIFY(f.state->fileSystemService()->allFontsCache(sources.first().path));

        // Later calls do nothing, whatever the files say now.
        f.persistence->saveSources({});
        f.state->loadPersistedState();
        QCOMPARE(f.state->sources(), sources);
    }

    void aFontThatFailsIsDropped()
    {
        TestAppState f;
        const QString good = f.touch(QStringLiteral("good.ttf"));
        const QString bad = f.touch(QStringLiteral("bad.ttf"));
        f.persistence->saveActivatedFonts({good, bad});
        f.activation->failFor(bad);
        f.state->loadPersistedState();
        QTRY_VERIFY(!f.state->isProcessing());
        // The saved list is rewritten from what really became active, so the next start does not
        // ask for the failing font again.
        QCOMPARE(f.persistence->loadActivatedFonts(), QSet<QString>{good});
    }

    void aDamagedSourcesFileStartsEmptyAndIsKept()
    {
        TestAppState f;
        // A new fixture has no store folder yet, and opening the file for writing would not create
        // it.
        QDir().mkpath(f.storePath(QString()));
        QFile damaged(f.storePath(QStringLiteral("sources.json")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // This is well-formed JSON; it is the id that cannot be read. The load must check the
        // values and not only the syntax.
        damaged.write("[{\"id\":\"not a uuid\",\"path\":\"/F\",\"name\":\"F\"}]");
        damaged.close();
        StdoutCapture out;
        f.state->loadPersistedState();
        QTRY_VERIFY(!f.state->isProcessing() && !f.state->isIndexing());
        QCOMPARE(out.lines().size(), 1);
        QVERIFY(out.lines().first().startsWith(QStringLiteral("Failed to load sources: ")));
        QVERIFY(f.state->sources().isEmpty());
        // The unreadable content stays available under another name, so a later save of sources
        // does not destroy it.
        QVERIFY(QFile::exists(f.storePath(QStringLiteral("sources.json.unreadable"))));
    }
};

QTEST_GUILESS_MAIN(AppStateStartupTest)
#include "appstatestartuptest.moc"

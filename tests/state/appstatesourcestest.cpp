// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include "scanning/filesystemservice.h"

#include <QSignalSpy>
#include <QTest>

class AppStateSourcesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void addingSources()
    {
        TestAppState f;
        f.touch(QStringLiteral("one/a.ttf"));
        f.touch(QStringLiteral("two/b.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("one")) + u'/'));
        const FolderSource first = f.state->sources().value(0);
        QCOMPARE(first.path, f.folder(QStringLiteral("one")));
        QCOMPARE(first.name, QStringLiteral("one"));
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(first.id));
        QCOMPARE(f.persistence->loadSources(), QList<FolderSource>{first});

        // The same folder again changes, saves and refreshes nothing.
        QFile::remove(f.storePath(QStringLiteral("sources.json")));
        f.state->addSource(QUrl::fromLocalFile(f.folder(QStringLiteral("one"))));
        QVERIFY(!f.state->isIndexing());
        QVERIFY(!QFile::exists(f.storePath(QStringLiteral("sources.json"))));

        // A second source keeps the first selected.
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("two"))));
        QCOMPARE(f.state->sources().size(), 2);
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(first.id));
        QCOMPARE(f.persistence->loadSources().size(), 2);
    }

    void aBurstOfRefreshesAppliesOnce()
    {
        TestAppState f;
        f.touch(QStringLiteral("one/a.ttf"));
        f.persistence->saveSources({});
        QSignalSpy applied(f.state.get(), &AppState::cachedColumnsChanged);
        QSignalSpy indexing(f.state.get(), &AppState::isIndexingChanged);
        f.state->addSource(QUrl::fromLocalFile(f.folder(QStringLiteral("one"))));
        f.state->refreshFileSystem();
        f.state->refreshFileSystem();
        QVERIFY(f.state->isIndexing());
        QTRY_VERIFY(!f.state->isIndexing());
        QCOMPARE(applied.count(), 1);
        // true three times, false once at the end.
        QCOMPARE(indexing.count(), 4);
        QVERIFY(f.state->fileSystemService()->allFontsCache(f.folder(QStringLiteral("one"))));
    }

    void aHeldScannerOutlivesTheRefreshThatReplacesIt()
    {
        // A view may keep the scanner it was given across events; the refresh that
        // replaces it must not free it under the view.
        TestAppState f;
        f.touch(QStringLiteral("one/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("one"))));
        const std::shared_ptr<const FileSystemService> held = f.state->fileSystemService();
        f.touch(QStringLiteral("one/b.ttf"));
        QVERIFY(f.refreshAndWait());
        QVERIFY(f.state->fileSystemService() != held);
        QCOMPARE(held->allFontsCache(f.folder(QStringLiteral("one")))->size(), 1);
        QCOMPARE(f.state->fileSystemService()->allFontsCache(f.folder(QStringLiteral("one")))->size(), 2);
    }

    void removingTheSelectedSource()
    {
        TestAppState f;
        f.touch(QStringLiteral("one/Sans/a.ttf"));
        f.touch(QStringLiteral("one/Sans/b.ttf"));
        f.touch(QStringLiteral("one/c.ttf"));
        f.touch(QStringLiteral("two/d.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("one"))));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("two"))));
        const FolderSource one = f.state->sources().at(0);
        const FolderSource two = f.state->sources().at(1);
        QCoro::waitFor(f.state->toggleActivation(FontNode::fromPath(f.folder(QStringLiteral("one")), true)));
        QCOMPARE(f.state->activatedFonts().size(), 3);
        f.state->selectNode(f.node(QStringLiteral("one/Sans"), true), 0);

        // Not while a refresh is pending.
        f.state->refreshFileSystem();
        f.state->removeSource(one);
        QCOMPARE(f.state->sources().size(), 2);
        QTRY_VERIFY(!f.state->isIndexing());

        QStringList messages;
        connect(f.state.get(), &AppState::processingMessageChanged, this, [&] { messages << f.state->processingMessage(); });
        f.state->removeSource(one);
        QVERIFY(f.state->isProcessing());
        QTRY_VERIFY(!f.state->isProcessing() && !f.state->isIndexing());
        QCOMPARE(messages.first(), QStringLiteral("Deactivating fonts (0 of 3)..."));
        QCOMPARE(f.state->sources(), QList<FolderSource>{two});
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(two.id));
        QVERIFY(f.state->navigationPath().isEmpty());
        QCOMPARE(f.state->cachedColumns().size(), 1);
        QCOMPARE(f.state->cachedColumns().first().first().name(), QStringLiteral("d.ttf"));
        QVERIFY(f.persistence->loadActivatedFonts().isEmpty());
        QCOMPARE(f.persistence->loadSources(), QList<FolderSource>{two});

        // Removing the only source leaves no selection and no columns.
        f.state->removeSource(two);
        QTRY_VERIFY(!f.state->isProcessing() && !f.state->isIndexing());
        QVERIFY(!f.state->sidebarSelection());
        QVERIFY(f.state->cachedColumns().isEmpty());
    }

    void applyingARefreshDropsTheCaches()
    {
        TestAppState f;
        f.touch(QStringLiteral("one/Sans/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("one"))));
        const FontNode sans = f.node(QStringLiteral("one/Sans"), true);
        QCOMPARE(f.state->activationState(sans), ActivationState::inactive);
        const QString b = f.touch(QStringLiteral("one/Sans/b.ttf"));
        QCoro::waitFor(f.state->toggleActivation(FontNode::fromPath(b, false)));
        // b is active but not scanned yet: the folder still counts only a.
        QCOMPARE(f.state->activationState(sans), ActivationState::inactive);
        QVERIFY(f.refreshAndWait());
        QCOMPARE(f.state->activationState(sans), ActivationState::mixed);
    }

    // The application ends while its last refresh still waits out the pause that folds
    // bursts: the state goes, and no event loop runs again. The refresh must go with the
    // state rather than stay suspended until exit (the sanitizer build reports what is
    // left then). Last in this file, as nothing may run the event loop after it.
    void anApplicationEndingDuringARefreshPauseLeavesNothing()
    {
        auto f = std::make_unique<TestAppState>();
        f->touch(QStringLiteral("one/a.ttf"));
        f->state->addSource(QUrl::fromLocalFile(f->folder(QStringLiteral("one"))));
        f->state->refreshFileSystem();
        QVERIFY(f->state->isIndexing());
        f.reset();
    }
};

QTEST_GUILESS_MAIN(AppStateSourcesTest)
#include "appstatesourcestest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"
#include "testfonts.h"

#include "persistence/persistenceservice.h"
#include "ui/application.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

namespace {

// Keeps the order AppState holds the collections in, because some tests check that order.
QStringList names(const AppState& state)
{
    QStringList names;
    for (const SmartCollection& c : state.smartCollections())
        names.append(c.name);
    return names;
}

} // namespace

// Tests of collections defined by a query. Creating one stores and selects it at once, but its
// members come later from the face index, so the tests wait with QTRY macros.
// hasSmartCollectionMembers tells an answer that is empty from one that has not come yet.
class AppStateSmartCollectionsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected names and undo texts are English, and the list is ordered by name, so the
    // locale must not depend on the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Skips the test about to run if one of the three font files is absent, since the members come
    // from the contents of real fonts.
    void init()
    {
        if (!TestFonts::available(TestFonts::dejaVuSans()) || !TestFonts::available(TestFonts::dejaVuSansMono())
            || !TestFonts::available(TestFonts::cantarell()))
            QSKIP("font packages not installed");
    }

    // The members are whatever matches now: files that come, go or change their faces
    // reach the collection after the index's update, without the user doing anything.
    void membersFollowTheIndex()
    {
        TestAppState f;
        const QString sans = f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("Lib/Sans.ttf"));
        f.copyFont(TestFonts::cantarell(), QStringLiteral("Lib/Cantarell.otf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        QVERIFY(f.waitForFaceIndex(2));

        // The files are called Sans.ttf and Cantarell.otf, so the text finds DejaVu through the
        // font's data and not through the file name.
        const QUuid id = f->createSmartCollection(QStringLiteral("DejaVu"), textQuery(QStringLiteral("dejavu")));
        QCOMPARE(f->sidebarSelection(), SidebarItem::smartCollection(id));
        QCOMPARE(f->smartCollection(id)->query.limit, 0);
        // Creating the collection has not run the event loop yet, so the spy is still in time for
        // the first answer, which must come as exactly one signal.
        QSignalSpy members(f.state.get(), &AppState::smartCollectionMembersChanged);
        QTRY_VERIFY(f->hasSmartCollectionMembers(id));
        QCOMPARE(f->smartCollectionMembers(id), QStringList{sans});
        QCOMPARE(f->smartCollectionCount(id), 1);
        QCOMPARE(members.size(), 1);
        QCOMPARE(members.first().first().value<QUuid>(), id);

        const QString mono = f.copyFont(TestFonts::dejaVuSansMono(), QStringLiteral("Lib/Mono.ttf"));
        QVERIFY(f.refreshAndWait());
        QVERIFY(f.waitForFaceIndex(3));
        // The index reaches three faces before the collection has been asked again, hence the
        // retrying comparison. The order is not that of the paths, where Mono.ttf would come
        // before Sans.ttf.
        QTRY_COMPARE(f->smartCollectionMembers(id), (QStringList{sans, mono}));

        QVERIFY(QFile::remove(sans));
        QVERIFY(f.refreshAndWait());
        QVERIFY(f.waitForFaceIndex(2));
        QTRY_COMPARE(f->smartCollectionMembers(id), QStringList{mono});
    }

    // Queries on what the state knows (active or not, the licence status) are asked
    // again when that changes; other collections are not.
    void membersFollowActivationAndLicenceStatus()
    {
        TestAppState f;
        const QString sans = f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("Lib/Bought/Sans.ttf"));
        const QString cantarell = f.copyFont(TestFonts::cantarell(), QStringLiteral("Lib/Cantarell.otf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        QVERIFY(f.waitForFaceIndex(2));

        // Three collections that differ in what they depend on: idle on activation, bought on the
        // licence status, and everything on neither.
        FaceQuery inactive;
        inactive.active = false;
        const QUuid idle = f->createSmartCollection(QStringLiteral("Idle"), inactive);
        FaceQuery licensed;
        licensed.licenseStatuses = {LicenseStatus::licensed};
        const QUuid bought = f->createSmartCollection(QStringLiteral("Bought"), licensed);
        const QUuid everything = f->createSmartCollection(QStringLiteral("Everything"), FaceQuery());
        // All three must have their first answer before the spy below starts. Bought counts as
        // answered although it has no members.
        QTRY_VERIFY(f->hasSmartCollectionMembers(idle) && f->hasSmartCollectionMembers(bought)
                    && f->hasSmartCollectionMembers(everything));
        QCOMPARE(f->smartCollectionCount(idle), 2);
        QCOMPARE(f->smartCollectionCount(bought), 0);

        // From here on, each signal means that a collection was asked again because of a change
        // made below.
        QSignalSpy members(f.state.get(), &AppState::smartCollectionMembersChanged);
        QCoro::waitFor(f->toggleActivation(FontNode::fromPath(sans, false)));
        QVERIFY(f.waitUntilIdle());
        QTRY_COMPARE(f->smartCollectionMembers(idle), QStringList{cantarell});
        // Everything is mixed now although its members were not asked for again: the state follows
        // from which of the known members are active.
        QCOMPARE(f->smartCollectionActivationState(everything), ActivationState::mixed);

        // The folder is tagged and not the font, and the font inside takes its status from there.
        f->setLicenseStatus({QUrl::fromLocalFile(f.folder(QStringLiteral("Lib/Bought")))}, LicenseStatus::licensed);
        if (f->licenseStatus(f.folder(QStringLiteral("Lib/Bought"))) != LicenseStatus::licensed)
            QSKIP("the file system keeps no extended attributes");
        QTRY_COMPARE(f->smartCollectionMembers(bought), QStringList{sans});
        // The first argument of the signal is the id of the collection. Neither activation nor
        // licence status can change what an unfiltered query finds, so everything must not appear.
        for (const QList<QVariant>& signal : std::as_const(members))
            QVERIFY(signal.first().value<QUuid>() != everything);
    }

    // A batch in progress (the start-up restore can take minutes) holds back only the
    // collections that ask whether fonts are active.
    void aRunningBatchDelaysOnlyQueriesOnActivation()
    {
        TestAppState f;
        const QString sans = f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("Lib/Sans.ttf"));
        const QString cantarell = f.copyFont(TestFonts::cantarell(), QStringLiteral("Lib/Cantarell.otf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        QVERIFY(f.waitForFaceIndex(2));
        // Must come before the toggle, or the batch could finish before the collections are made.
        f.activation->hold();
        // The task is not waited for here, since it cannot finish while the service is held.
        f->toggleActivation(FontNode::fromPath(sans, false));
        QVERIFY(f->isProcessing());
        FaceQuery inactive;
        inactive.active = false;
        const QUuid idle = f->createSmartCollection(QStringLiteral("Idle"), inactive);
        const QUuid named = f->createSmartCollection(QStringLiteral("DejaVu"), textQuery(QStringLiteral("dejavu")));
        // Waiting for this answer also gives the other collection time to get one by mistake,
        // which makes the check that idle has no members meaningful.
        QTRY_VERIFY(f->hasSmartCollectionMembers(named));
        QCOMPARE(f->smartCollectionMembers(named), QStringList{sans});
        QVERIFY(!f->hasSmartCollectionMembers(idle));
        f.activation->release();
        QVERIFY(f.waitUntilIdle());
        // Idle is asked after the batch has ended, so it sees the font as active and lists
        // Cantarell alone.
        QTRY_COMPARE(f->smartCollectionMembers(idle), QStringList{cantarell});
    }

    // The whole collection is one batch: one undo step, the same progress as a folder's.
    void activatesAsAWholeAndUndoes()
    {
        TestAppState f;
        const QString sans = f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("Lib/Sans.ttf"));
        const QString mono = f.copyFont(TestFonts::dejaVuSansMono(), QStringLiteral("Lib/Mono.ttf"));
        const QString cantarell = f.copyFont(TestFonts::cantarell(), QStringLiteral("Lib/Cantarell.otf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        QVERIFY(f.waitForFaceIndex(3));
        const QUuid id = f->createSmartCollection(QStringLiteral("DejaVu"), textQuery(QStringLiteral("dejavu")));
        // The members must be known before the toggle, since they are the fonts it acts on.
        QTRY_COMPARE(f->smartCollectionCount(id), 2);
        QCOMPARE(f->smartCollectionActivationState(id), ActivationState::inactive);

        QSignalSpy progress(f.state.get(), &AppState::processingMessageChanged);
        QCoro::waitFor(f->toggleSmartCollectionActivation(id));
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f->activatedFonts(), (QSet<QString>{sans, mono}));
        QCOMPARE(f->smartCollectionActivationState(id), ActivationState::active);
        QVERIFY(!progress.isEmpty());
        // The batch must also reach storage, or the fonts would not be active again after a
        // restart.
        QCOMPARE(f.persistence->loadActivatedFonts(), (QSet<QString>{sans, mono}));
        QCOMPARE(f->undoStack().undoText(), QStringLiteral("Activate DejaVu"));

        f->undo();
        // undo() gives nothing to wait on, so the test polls for up to 30 seconds. Both conditions
        // are needed: the set could already be empty while the batch is still running.
        QVERIFY(QTest::qWaitFor([&] { return !f->isProcessing() && f->activatedFonts().isEmpty(); }, 30000));
        f->redo();
        QVERIFY(QTest::qWaitFor([&] { return !f->isProcessing() && f->activatedFonts().size() == 2; }, 30000));

        // Mixed activates the rest; all active deactivates all.
        QCoro::waitFor(f->toggleActivation(FontNode::fromPath(mono, false)));
        QVERIFY(f.waitUntilIdle());
        // Sans is still active and Mono no longer is. The next toggle must add Mono and leave Sans
        // alone, and the one after that finds both active and turns both off.
        QCOMPARE(f->smartCollectionActivationState(id), ActivationState::mixed);
        QCoro::waitFor(f->toggleSmartCollectionActivation(id));
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f->activatedFonts(), (QSet<QString>{sans, mono}));
        QCoro::waitFor(f->toggleSmartCollectionActivation(id));
        QVERIFY(f.waitUntilIdle());
        QVERIFY(f->activatedFonts().isEmpty());
        QVERIFY(!f->activatedFonts().contains(cantarell));
    }

    void createRenameDeleteAreStoredAndUndone()
    {
        TestAppState f;
        // A limit suits a list on screen but would cut off members of a collection, so the stored
        // query must have 0 in place of this 40.
        FaceQuery query = textQuery(QStringLiteral("Sans"));
        query.limit = 40;
        // The name is cleaned first: outer spaces go and the line break becomes a space, giving
        // "Sans Serif". The next collection asks for the same name and gets "Sans Serif 2", and
        // the third, with no name, gets "Smart Collection".
        const QUuid b = f->createSmartCollection(QStringLiteral("  Sans\nSerif "), query);
        const QUuid a = f->createSmartCollection(QStringLiteral("Sans Serif"), query);
        const QUuid c = f->createSmartCollection(QString(), FaceQuery());
        QCOMPARE(names(*f.state), (QStringList{"Sans Serif", "Sans Serif 2", "Smart Collection"}));
        // Storage must match the list in memory in content and in order.
        QCOMPARE(f.persistence->loadSmartCollections(), f->smartCollections());
        QCOMPARE(f->smartCollection(a)->query.limit, 0);

        QSignalSpy list(f.state.get(), &AppState::smartCollectionsChanged);
        f->renameSmartCollection(c, QStringLiteral("Any"));
        // The renamed collection moves from last to first, so the list stays ordered by name after
        // a rename.
        QCOMPARE(names(*f.state), (QStringList{"Any", "Sans Serif", "Sans Serif 2"}));
        QCOMPARE(list.size(), 1);
        // A blank name and an unknown id change nothing: there is no further signal, and the last
        // undo step is still the rename.
        f->renameSmartCollection(c, QStringLiteral("  "));
        f->renameSmartCollection(QUuid::createUuid(), QStringLiteral("Z"));
        QCOMPARE(list.size(), 1);
        QCOMPARE(f->undoStack().undoText(), QStringLiteral("Rename Smart Collection"));

        // The collection created last is still selected, so deleting it also has to clear the
        // selection, which would otherwise point at nothing.
        QCOMPARE(f->sidebarSelection(), SidebarItem::smartCollection(c));
        f->deleteSmartCollection(c);
        QVERIFY(!f->smartCollection(c));
        QVERIFY(!f->sidebarSelection() || !f->sidebarSelection()->isSmartCollection());
        QCOMPARE(f.persistence->loadSmartCollections().size(), 2);

        // The first undo brings the deleted collection back under its new name, and the second
        // takes back the rename, which also returns it to the end of the list.
        f->undo();
        QCOMPARE(names(*f.state), (QStringList{"Any", "Sans Serif", "Sans Serif 2"}));
        QCOMPARE(f.persistence->loadSmartCollections(), f->smartCollections());
        f->undo();
        QCOMPARE(names(*f.state), (QStringList{"Sans Serif", "Sans Serif 2", "Smart Collection"}));
        // The two redos repeat the rename and then the deletion, so the collection is gone again
        // both in memory and in storage.
        f->redo();
        f->redo();
        QVERIFY(!f->smartCollection(c));
        QCOMPARE(f.persistence->loadSmartCollections(), f->smartCollections());
        QVERIFY(f->smartCollection(b) && f->smartCollection(a));
        // collections.json is not touched by any of it.
        QVERIFY(!QFile::exists(f.storePath(QStringLiteral("collections.json"))));
    }

    // The stored collections come back at the start and find their members in the index
    // of the last run, before any update has changed it.
    void loadedCollectionsFindTheirMembers()
    {
        TestAppState f;
        const QString sans = f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("Lib/Sans.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        QVERIFY(f.waitForFaceIndex(1));
        const QUuid id = f->createSmartCollection(QStringLiteral("DejaVu"), textQuery(QStringLiteral("dejavu")));
        QTRY_COMPARE(f->smartCollectionCount(id), 1);

        // The old state is destroyed before the new one is made, so the two never work on the same
        // store at the same time.
        f.state.reset();
        // The new state gets the same activation and persistence objects, and so reads what the
        // first one saved, as after a restart.
        f.state = Application::makeState(f.activation, f.persistence);
        f->loadPersistedState();
        QCOMPARE(names(*f.state), QStringList{"DejaVu"});
        // The id from before the restart still finds the collection, so ids are stored with it and
        // not made anew on loading.
        QTRY_COMPARE(f->smartCollectionMembers(id), QStringList{sans});
        // Lets the work that loading began come to an end before the test's objects are destroyed.
        QVERIFY(f.waitUntilIdle());
    }
};

// These tests show no window, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(AppStateSmartCollectionsTest)
#include "appstatesmartcollectionstest.moc"

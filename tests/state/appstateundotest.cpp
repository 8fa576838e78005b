// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include "stdoutcapture.h"
#include "userattributes.h"

#include "scanning/filesystemservice.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

namespace {

// A source "lib" with the folders Sans and Serif; false where tags cannot be kept.
bool addTaggableLibrary(TestAppState& f)
{
    f.touch(QStringLiteral("lib/Sans/A.ttf"));
    f.touch(QStringLiteral("lib/Serif/B.ttf"));
    // The probe comes first and needs a real folder, which the two files above create. Where it
    // fails, no source is added and the caller skips its test.
    return supportsUserAttributes(f.folder(QStringLiteral("lib"))) && f.addSourceAndWait(f.folder(QStringLiteral("lib")));
}

} // namespace

// Drives AppState through user actions and then through its undo stack, comparing the live state,
// the step's text and what the persistence service loads back. Each test builds its own
// TestAppState, so no history passes between them. Batches of fonts run asynchronously, so tests
// wait for them to end before the next undo, which would otherwise leave the stack alone. Holding
// the activation service stops a batch midway, so that its progress can be checked.
class AppStateUndoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Expected texts are compared word for word in English, so the default locale is pinned rather
    // than taken from the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void deactivateAllFontsIsUndoneAsABatch()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("lib/A.ttf"));
        const QString b = f.touch(QStringLiteral("lib/Sub/B.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("lib"))));
        // Toggling the folder activates both fonts, the one directly in it and the one in Sub, as
        // a single step named after the folder.
        QCoro::waitFor(f.state->toggleActivation(f.node(QStringLiteral("lib"), true)));
        QCOMPARE(f.state->undoStack().undoText(), QStringLiteral("Activate lib"));
        QCoro::waitFor(f.state->deactivateAllFonts());
        QVERIFY(f.state->activatedFonts().isEmpty());
        QCOMPARE(f.state->undoStack().undoText(), QStringLiteral("Deactivate All Fonts"));

        // Without the hold the undo's batch could finish before isProcessing() is looked at. A
        // waiting count above 0 shows that the undo has reached the activation service.
        f.activation->hold();
        f.state->undo();
        QTRY_VERIFY(f.activation->waitingCount() > 0);
        QVERIFY(f.state->isProcessing());
        f.activation->release();
        QTRY_COMPARE(f.state->activatedFonts(), (QSet<QString>{a, b}));
        // The set can be complete while the batch is still ending, so the saved copy is read only
        // once processing is over.
        QTRY_VERIFY(!f.state->isProcessing());
        QCOMPARE(f.persistence->loadActivatedFonts(), (QSet<QString>{a, b}));
        QCOMPARE(f.state->undoStack().redoText(), QStringLiteral("Deactivate All Fonts"));

        f.state->redo();
        QTRY_VERIFY(f.state->activatedFonts().isEmpty());
        QTRY_VERIFY(!f.state->isProcessing());

        // A file deleted since cannot be activated again, and the undo says so.
        f.state->undo();
        QTRY_VERIFY(!f.state->isProcessing());
        // The undo above made both fonts active again, so this new step records a and b. The file
        // b is deleted only afterwards, which leaves the newest step asking for a font that is
        // gone.
        QCoro::waitFor(f.state->deactivateAllFonts());
        QVERIFY(QFile::remove(b));
        StdoutCapture out;
        f.state->undo();
        QTRY_COMPARE(f.state->activatedFonts(), QSet<QString>{a});
        QTRY_VERIFY(!f.state->isProcessing());
        // The step recorded two fonts and one is missing, hence "1 of 2" and the path of b. The
        // filter keeps unrelated output out of the comparison.
        const QStringList lines = out.lines().filter(QStringLiteral("Could not restore"));
        QCOMPARE(lines, QStringList{QStringLiteral("Could not restore 1 of 2 fonts, their files changed: ") + b});
    }

    void collectionChangesAreUndone()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("lib/A.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("lib"))));
        // Four edits follow, each its own step on top of "Add Source". They take effect within the
        // call, so nothing here waits.
        f.state->createCollection(QStringLiteral("Work"));
        const QUuid id = f.state->collections().first().id;
        f.state->addToCollection(id, f.node(QStringLiteral("lib/A.ttf")));
        f.state->renameCollection(id, QStringLiteral("Play"));
        f.state->deleteCollection(f.state->collections().first());
        QVERIFY(f.state->collections().isEmpty());
        QCOMPARE(f.state->undoStack().undoText(), QStringLiteral("Delete Collection"));

        f.state->undo();
        QCOMPARE(f.state->collections().size(), 1);
        QCOMPARE(f.state->collections().first().name, QStringLiteral("Play"));
        // The steps still to be undone, the rename and the added member, were made with this id,
        // so the collection has to return under it.
        QCOMPARE(f.state->collections().first().id, id);
        QCOMPARE(f.persistence->loadCollections().size(), 1);
        f.state->undo();
        QCOMPARE(f.state->collections().first().name, QStringLiteral("Work"));
        f.state->undo();
        QVERIFY(f.state->collections().first().members.isEmpty());
        f.state->undo();
        QVERIFY(f.state->collections().isEmpty());
        QCOMPARE(f.state->undoStack().undoText(), QStringLiteral("Add Source"));
        // Only the creation is redone. The name is "Work" again because the rename to "Play" is a
        // later step, still waiting to be redone.
        f.state->redo();
        QCOMPARE(f.state->collections().first().name, QStringLiteral("Work"));
        Q_UNUSED(a)
    }

    // Two folders with different statuses, changed together: one step, and each gets
    // its own status back.
    void licenseStatusesComeBackPerItem()
    {
        TestAppState f;
        if (!addTaggableLibrary(f))
            QSKIP("no user extended attributes here");
        const QString sans = f.folder(QStringLiteral("lib/Sans"));
        const QString serif = f.folder(QStringLiteral("lib/Serif"));
        // Sans goes from none to licensed here and then to trial together with Serif, which had no
        // status. The second step therefore has to remember two different old values, licensed and
        // none.
        f.state->setLicenseStatus({QUrl::fromLocalFile(sans)}, LicenseStatus::licensed);
        f.state->setLicenseStatus({QUrl::fromLocalFile(sans), QUrl::fromLocalFile(serif)}, LicenseStatus::trial);
        QCOMPARE(f.state->undoStack().count(), 3); // the source, then two changes
        QCOMPARE(f.state->undoStack().undoText(), QStringLiteral("Change License Status"));
        // Setting the status an item has is no change.
        f.state->setLicenseStatus({QUrl::fromLocalFile(serif)}, LicenseStatus::trial);
        QCOMPARE(f.state->undoStack().count(), 3);

        // The spy starts after the changes, so what it counts comes from the undo.
        QSignalSpy changed(f.state.get(), &AppState::licenseStatusChanged);
        f.state->undo();
        QCOMPARE(f.state->licenseStatus(sans), LicenseStatus::licensed);
        QCOMPARE(f.state->licenseStatus(serif), LicenseStatus::none);
        QVERIFY(!changed.isEmpty());
        f.state->redo();
        QCOMPARE(f.state->licenseStatus(sans), LicenseStatus::trial);
        QCOMPARE(f.state->licenseStatus(serif), LicenseStatus::trial);
        // The first of these undoes trial for both folders, the second takes Sans from licensed
        // back to none.
        f.state->undo();
        f.state->undo();
        QCOMPARE(f.state->licenseStatus(sans), LicenseStatus::none);
    }

    void licenseUndoLeavesWhatChangedSince_data()
    {
        // The flag picks how Serif departs from what the change wrote before that change is
        // undone: tagged anew in place, or deleted.
        QTest::addColumn<bool>("removeFolder");
        QTest::newRow("another program retagged the folder") << false;
        QTest::newRow("the folder is gone") << true;
    }

    void licenseUndoLeavesWhatChangedSince()
    {
        QFETCH(bool, removeFolder);
        TestAppState f;
        if (!addTaggableLibrary(f))
            QSKIP("no user extended attributes here");
        const QString sans = f.folder(QStringLiteral("lib/Sans"));
        const QString serif = f.folder(QStringLiteral("lib/Serif"));
        // Both folders go from none to openSource in one step, so the undo has two items to
        // restore and can succeed with one while leaving the other.
        f.state->setLicenseStatus({QUrl::fromLocalFile(sans), QUrl::fromLocalFile(serif)}, LicenseStatus::openSource);
        if (removeFolder) {
            QVERIFY(QDir(serif).removeRecursively());
        } else {
            const QByteArray tags = "Licensed";
            // Writes the attribute directly, past AppState, as another program would. It replaces
            // the openSource tag with one that reads back as licensed, so Serif no longer holds
            // what the step had set. A result of 0 means that the write succeeded.
            QCOMPARE(::setxattr(QFile::encodeName(serif).constData(), "user.xdg.tags", tags.constData(), size_t(tags.size()), 0), 0);
        }
        StdoutCapture out;
        f.state->undo();
        // Sans still has the status the step gave it, so it is restored even though Serif is not.
        QCOMPARE(f.state->licenseStatus(sans), LicenseStatus::none);
        // Only a folder that still exists has a status to compare. It must keep the other
        // program's tag, not fall back to none.
        if (!removeFolder)
            QCOMPARE(f.state->licenseStatus(serif), LicenseStatus::licensed);
        QCOMPARE(out.lines(), QStringList{QStringLiteral("Could not restore the license status of 1 of 2 items, they changed since: ") + serif});
    }

    void collectionIconsComeBack()
    {
        TestAppState f;
        // QImage::save() takes the format from the file suffix, so the two pictures differ in
        // extension as well as in colour, and the extension later tells which one is back.
        const auto picture = [&](const QString& name, Qt::GlobalColor colour) {
            QImage image(8, 8, QImage::Format_ARGB32);
            image.fill(colour);
            const QString path = f.temp.filePath(name);
            image.save(path);
            return path;
        };
        // Gives the bytes of the file that the collection's icon path names now, or an empty array
        // when there is no icon or the file cannot be opened. Two failed reads would compare
        // equal, so a caller must first check that the result is not empty.
        const auto stored = [&] {
            const std::optional<QString> path = f.state->collections().first().iconPath;
            QFile file(path.value_or(QString()));
            return path && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QString red = picture(QStringLiteral("red.png"), Qt::red);
        const QString blue = picture(QStringLiteral("blue.bmp"), Qt::blue);
        f.state->createCollection(QStringLiteral("Work"));
        const QUuid id = f.state->collections().first().id;
        // Red, blue and then no icon make three steps, so three undos lead through blue and red to
        // the state without an icon.
        f.state->setCollectionIcon(id, red);
        f.state->setCollectionIcon(id, blue);
        QCOMPARE(f.state->undoStack().undoText(), QStringLiteral("Change Collection Icon"));
        f.state->setCollectionIcon(id, std::nullopt);
        QCOMPARE(f.state->undoStack().undoText(), QStringLiteral("Remove Collection Icon"));
        // The originals may be gone by the time of the undo: the state keeps the pictures.
        QVERIFY(QFile::remove(red) && QFile::remove(blue));

        f.state->undo();
        QVERIFY(f.state->collections().first().iconPath->endsWith(QStringLiteral(".bmp")));
        // The path alone would not show that the picture survived, so it is also loaded, after the
        // original file was deleted.
        QVERIFY(f.state->collectionIcon(QUrl::fromLocalFile(*f.state->collections().first().iconPath)));
        f.state->undo();
        QVERIFY(f.state->collections().first().iconPath->endsWith(QStringLiteral(".png")));
        const QByteArray redBytes = stored();
        QVERIFY(!redBytes.isEmpty());
        QCOMPARE(f.persistence->loadCollections().first().iconPath, f.state->collections().first().iconPath);
        f.state->undo();
        QCOMPARE(f.state->collections().first().iconPath, std::nullopt);
        // The redo passes from no icon back to red. Comparing bytes shows that it is the same
        // picture and not just a path.
        f.state->redo();
        QCOMPARE(stored(), redBytes);
    }

    // Removing a source deactivates its fonts and moves the selection; the undo puts
    // the source back in its place with its id, its fonts active, selected on the path
    // the user had, and the collections never changed.
    void removedSourceComesBackAsItWas()
    {
        TestAppState f;
        f.touch(QStringLiteral("one/X.ttf"));
        const QString a = f.touch(QStringLiteral("two/Sub/A.ttf"));
        const QString b = f.touch(QStringLiteral("two/Sub/B.ttf"));
        const QString c = f.touch(QStringLiteral("two/C.ttf"));
        // Waiting for each source in turn fixes the order one, two, three. The source to be
        // removed sits in the middle, so putting it back at either end would be noticed.
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("one"))));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("two"))));
        f.touch(QStringLiteral("three/Y.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("three"))));
        const FolderSource two = f.state->sources().at(1);
        f.state->createCollection(QStringLiteral("Work"));
        const QUuid work = f.state->collections().first().id;
        f.state->addToCollection(work, f.node(QStringLiteral("two/Sub"), true));
        // Adding a second source leaves the first one selected, so two is selected by hand. This
        // comes before selectNode(), as the path to be restored has to lie within two.
        f.state->setSidebarSelection(SidebarItem::source(two.id));
        f.state->handleSidebarSelectionChange();
        f.state->selectNode(f.node(QStringLiteral("two/Sub"), true), 0);
        QVERIFY(f.waitUntilIdle());
        // Only a and b in Sub become active. C.ttf lies in the same source but stays inactive, so
        // an undo that activated the whole source would fail the comparisons below.
        QCoro::waitFor(f.state->toggleActivation(f.node(QStringLiteral("two/Sub"), true)));
        const QList<FontNode> path = f.state->navigationPath();
        QCOMPARE(path.size(), 1);
        // The collection holds a folder of the source about to go. This copy shows that its member
        // stays through both the removal and the undo.
        const QList<FontCollection> collections = f.state->collections();

        f.state->removeSource(two);
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.state->sources().size(), 2);
        QVERIFY(f.state->activatedFonts().isEmpty());
        QCOMPARE(f.state->undoStack().undoText(), QStringLiteral("Remove Source"));
        QCOMPARE(f.state->collections(), collections);

        // The fonts come back as a batch, with its progress.
        f.activation->hold();
        f.state->undo();
        QTRY_VERIFY(f.activation->waitingCount() > 0);
        QVERIFY(f.state->isProcessing());
        // The total is 2, the fonts that were active at the removal, and not 3, the fonts in the
        // source.
        QCOMPARE(f.state->processingMessage(), QStringLiteral("Activating fonts (0 of 2)..."));
        f.activation->release();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.state->sources().size(), 3);
        // Compares the whole source, id included, at its old index 1.
        QCOMPARE(f.state->sources().at(1), two);
        QCOMPARE(f.persistence->loadSources(), f.state->sources());
        QCOMPARE(f.state->activatedFonts(), (QSet<QString>{a, b}));
        QCOMPARE(f.persistence->loadActivatedFonts(), (QSet<QString>{a, b}));
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(two.id));
        QCOMPARE(f.state->navigationPath(), path);
        // Column 1 shows the contents of Sub, a and b, so the columns were rebuilt along with the
        // path.
        QCOMPARE(f.state->cachedColumns().value(1).size(), 2);
        QCOMPARE(f.state->collections(), collections);

        f.state->redo();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.state->sources().size(), 2);
        QVERIFY(f.state->activatedFonts().isEmpty());

        // Since then one font went, and then the whole folder: each undo says what it
        // could not bring back.
        QVERIFY(QFile::remove(b));
        {
            // The enclosing block ends this capture before the next one starts, so the last
            // comparison sees only what the final undo prints.
            StdoutCapture out;
            f.state->undo();
            QVERIFY(f.waitUntilIdle());
            QCOMPARE(f.state->activatedFonts(), QSet<QString>{a});
            QCOMPARE(out.lines(), QStringList{QStringLiteral("Could not restore 1 of 2 fonts, their files changed: ") + b});
        }
        f.state->redo();
        QVERIFY(f.waitUntilIdle());
        QVERIFY(QDir(f.folder(QStringLiteral("two"))).removeRecursively());
        StdoutCapture out;
        f.state->undo();
        QVERIFY(f.waitUntilIdle());
        // Without its folder the source is not put back, which leaves one and three. The line
        // about the source is the whole output: its fonts get no line of their own.
        QCOMPARE(f.state->sources().size(), 2);
        QCOMPARE(out.lines(), QStringList{QStringLiteral("Could not restore the source two, its folder is gone: ") + two.path});
        Q_UNUSED(c)
    }

    void addedSourceIsTakenBack()
    {
        TestAppState f;
        f.touch(QStringLiteral("lib/A.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("lib"))));
        // Kept to show that the redo brings back the same source with the same id, rather than
        // adding the folder afresh under a new one.
        const QList<FolderSource> added = f.state->sources();
        QCOMPARE(f.state->undoStack().undoText(), QStringLiteral("Add Source"));
        f.state->undo();
        QVERIFY(f.waitUntilIdle());
        QVERIFY(f.state->sources().isEmpty());
        // It was the only source, so there is none left to move the selection to.
        QCOMPARE(f.state->sidebarSelection(), std::nullopt);
        QVERIFY(f.persistence->loadSources().isEmpty());
        f.state->redo();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.state->sources(), added);
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(added.first().id));
        QCOMPARE(f.state->cachedColumns().value(0).size(), 1);
    }

    // While a batch runs, undo and redo wait: the stack does not move.
    void undoWaitsForARunningBatch()
    {
        TestAppState f;
        for (int i = 0; i < 30; ++i)
            f.touch(QStringLiteral("lib/F%1.ttf").arg(i));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("lib"))));
        f.state->createCollection(QStringLiteral("Work"));
        f.activation->hold();
        // The task is kept and not awaited, because it cannot finish while the activation service
        // is held.
        auto batch = f.state->toggleActivation(f.node(QStringLiteral("lib"), true));
        QTRY_VERIFY(f.activation->waitingCount() > 0);
        const int index = f.state->undoStack().index();
        f.state->undo();
        // The newest finished step is the creation of "Work". Had the undo gone through, the index
        // would have dropped by one and the collection would be gone.
        QCOMPARE(f.state->undoStack().index(), index);
        QCOMPARE(f.state->collections().size(), 1);
        // The release has to come before waitFor(), which would otherwise wait for a batch that
        // cannot end.
        f.activation->release();
        QCoro::waitFor(std::move(batch));
        // The batch has its own step on top once it is done, so the refused undo did not disturb
        // it.
        QCOMPARE(f.state->undoStack().undoText(), QStringLiteral("Activate lib"));
    }
};

// The guiless main sets up a QCoreApplication, which is enough for the event loop that the waits
// run on and for QImage, so no display is needed.
QTEST_GUILESS_MAIN(AppStateUndoTest)
#include "appstateundotest.moc"

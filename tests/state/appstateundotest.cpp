// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include "stdoutcapture.h"

#include <QFile>
#include <QTest>

#include <QCoroTask>

// Makes changes through AppState, then walks back and forth over them with undo() and redo(),
// comparing the state, the labels on the undo stack and the saved files. Undoing a font activation
// is asynchronous, so those checks poll until the state has settled. Undoing a collection change
// is complete when undo() returns and is checked directly. The order of steps matters, since each
// undo takes back the latest change that is still standing.
class AppStateUndoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pins the default locale, so text formatted with it does not depend on the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void deactivateAllFontsIsUndoneAsABatch()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("lib/A.ttf"));
        const QString b = f.touch(QStringLiteral("lib/Sub/B.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("lib"))));
        // Toggling a folder activates the fonts at every depth below it, here A and Sub/B, and
        // records them as one step named after the folder.
        QCoro::waitFor(f.state->toggleActivation(f.node(QStringLiteral("lib"), true)));
        QCOMPARE(f.state->undoStack().undoText(), QStringLiteral("Activate lib"));
        QCoro::waitFor(f.state->deactivateAllFonts());
        QVERIFY(f.state->activatedFonts().isEmpty());
        QCOMPARE(f.state->undoStack().undoText(), QStringLiteral("Deactivate All Fonts"));

        f.state->undo();
        QVERIFY(f.state->isProcessing());
        QTRY_COMPARE(f.state->activatedFonts(), (QSet<QString>{a, b}));
        // The active set can be complete before the operation has ended, so the saved list is read
        // only after this wait.
        QTRY_VERIFY(!f.state->isProcessing());
        QCOMPARE(f.persistence->loadActivatedFonts(), (QSet<QString>{a, b}));
        QCOMPARE(f.state->undoStack().redoText(), QStringLiteral("Deactivate All Fonts"));

        f.state->redo();
        QTRY_VERIFY(f.state->activatedFonts().isEmpty());
        QTRY_VERIFY(!f.state->isProcessing());

        // A file deleted since cannot be activated again, and the undo says so.
        f.state->undo();
        QTRY_VERIFY(!f.state->isProcessing());
        // Puts a fresh step for both fonts on the stack. Deleting B afterwards leaves that step
        // with one font it can bring back out of two.
        QCoro::waitFor(f.state->deactivateAllFonts());
        QVERIFY(QFile::remove(b));
        StdoutCapture out;
        f.state->undo();
        QTRY_COMPARE(f.state->activatedFonts(), QSet<QString>{a});
        QTRY_VERIFY(!f.state->isProcessing());
        // Filtered because other parts may print lines of their own while the fonts are activated.
        const QStringList lines = out.lines().filter(QStringLiteral("Could not restore"));
        QCOMPARE(lines, QStringList{QStringLiteral("Could not restore 1 of 2 fonts, their files changed: ") + b});
    }

    void collectionChangesAreUndone()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("lib/A.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("lib"))));
        f.state->createCollection(QStringLiteral("Work"));
        const QUuid id = f.state->collections().first().id;
        // With the creation above, this makes four steps once the rename and the deletion are
        // done. The undos below take them back in reverse order.
        f.state->addToCollection(id, f.node(QStringLiteral("lib/A.ttf")));
        f.state->renameCollection(id, QStringLiteral("Play"));
        f.state->deleteCollection(f.state->collections().first());
        QVERIFY(f.state->collections().isEmpty());
        QCOMPARE(f.state->undoStack().undoText(), QStringLiteral("Delete Collection"));

        f.state->undo();
        QCOMPARE(f.state->collections().size(), 1);
        QCOMPARE(f.state->collections().first().name, QStringLiteral("Play"));
        // The collection returns under its old id, so anything that still holds the id finds it
        // again.
        QCOMPARE(f.state->collections().first().id, id);
        QCOMPARE(f.persistence->loadCollections().size(), 1);
        f.state->undo();
        QCOMPARE(f.state->collections().first().name, QStringLiteral("Work"));
        f.state->undo();
        QVERIFY(f.state->collections().first().members.isEmpty());
        f.state->undo();
        QVERIFY(f.state->collections().isEmpty());
        // Four undos empty the stack although a source was added first: adding a source leaves no
        // step.
        QVERIFY(!f.state->undoStack().canUndo());
        // Redo starts with the oldest step, the creation, so the name is Work and not the later
        // Play.
        f.state->redo();
        QCOMPARE(f.state->collections().first().name, QStringLiteral("Work"));
        Q_UNUSED(a)
    }
};

QTEST_GUILESS_MAIN(AppStateUndoTest)
#include "appstateundotest.moc"

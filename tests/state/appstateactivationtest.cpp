// SPDX-License-Identifier: GPL-3.0-or-later
#include "stdoutcapture.h"
#include "testappstate.h"

#include "scanning/filesystemservice.h"

#include <QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

// Drives font activation through a real AppState and checks what each toggle leaves behind: the
// active set, the saved set, the recorded calls and the signals. Each test builds its own
// TestAppState, makes font files with touch, has them scanned as a source and then toggles a node,
// so nothing carries over between tests. Toggles are coroutines: QCoro::waitFor runs the event
// loop until one ends, while a Task kept in a variable stays in flight for the tests of
// overlapping batches. The fake behind f.activation logs '+' plus the path for an activation and
// '-' plus the path for a deactivation, and can be told to fail or to hold.
class AppStateActivationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows pin how often a batch reports: at the start, after every eighth font and at the
    // end. With 17 fonts that gives 0, 8, 16 and 17, so the last report follows just one font
    // after the one before; a single font gives only 0 and 1.
    void progressMessages_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<double>>("progress");
        QTest::newRow("one font")
            << 1 << QStringList{"Activating fonts (0 of 1)...", "Activating fonts (1 of 1)..."}
            << QList<double>{0, 1};
        QTest::newRow("17 fonts")
            << 17
            << QStringList{"Activating fonts (0 of 17)...", "Activating fonts (8 of 17)...",
                           "Activating fonts (16 of 17)...", "Activating fonts (17 of 17)..."}
            << QList<double>{0, 8.0 / 17, 16.0 / 17, 1};
        QTest::newRow("20 fonts")
            << 20
            << QStringList{"Activating fonts (0 of 20)...", "Activating fonts (8 of 20)...",
                           "Activating fonts (16 of 20)...", "Activating fonts (20 of 20)..."}
            << QList<double>{0, 0.4, 0.8, 1};
    }
    void progressMessages()
    {
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        QFETCH(QList<double>, progress);
        TestAppState f;
        QStringList expectedCalls;
        // The number is padded to two digits so that creation order is also sorted order: f02
        // comes before f10, where f2 would come after it. The comparison with the sorted calls at
        // the end relies on this.
        for (int i = 0; i < count; ++i)
            expectedCalls << u'+' + f.touch(QStringLiteral("Family/f%1.ttf").arg(i, 2, 10, QChar(u'0')));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));

        QStringList seenMessages;
        QList<double> seenProgress;
        // Connected only once the source is in place, so the lists hold nothing from before the
        // toggle. Each handler reads the property when the signal arrives, which checks the value
        // a listener would see at that moment.
        connect(f.state.get(), &AppState::processingMessageChanged, this,
                [&] { seenMessages << f.state->processingMessage(); });
        connect(f.state.get(), &AppState::processingProgressChanged, this,
                [&] { seenProgress << f.state->processingProgress(); });
        QCoro::waitFor(f.state->toggleActivation(f.node(QStringLiteral("Family"), true)));

        QCOMPARE(seenMessages, expected);
        // The sizes must match before the loop, which indexes seenProgress by the length of
        // progress.
        QCOMPARE(seenProgress.size(), progress.size());
        // qFuzzyCompare works with a relative tolerance, which is useless when one side is 0, as
        // the first progress value is. Adding 1 to both sides moves the comparison away from zero.
        for (qsizetype i = 0; i < progress.size(); ++i)
            QVERIFY2(qFuzzyCompare(1 + seenProgress[i], 1 + progress[i]), qPrintable(QString::number(seenProgress[i])));
        QVERIFY(!f.state->isProcessing());
        QCOMPARE(f.state->activatedFonts().size(), count);
        // One flush for the whole batch, whether it holds 1 font or 20.
        QCOMPARE(f.activation->flushCount(), 1);
        // The service sees the fonts in the order of the folder's font list.
        const QList<FontNode> family = f.state->fileSystemService()->allFontsCache(f.folder(QStringLiteral("Family"))).value();
        QStringList inListOrder;
        for (const FontNode& font : family)
            inListOrder << u'+' + font.id();
        QCOMPARE(f.activation->calls(), inListOrder);
        // The order of the folder's list is not assumed to be by name, so it is sorted before it
        // is held against the names made above. Together the two comparisons show that each font
        // was passed on exactly once.
        std::sort(inListOrder.begin(), inListOrder.end());
        QCOMPARE(inListOrder, expectedCalls);
        QCOMPARE(f.persistence->loadActivatedFonts(), f.state->activatedFonts());
    }

    // A font toggled by itself is announced with "Updating", while a folder or a selection says
    // "Activating" or "Deactivating". The messages are compared before the second toggle because
    // the handler stays connected and would add that batch's messages to the same list.
    void togglingAFontTwice()
    {
        TestAppState f;
        const QString path = f.touch(QStringLiteral("Serif.ttf"));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        const FontNode font = FontNode::fromPath(path, false);

        QStringList seen;
        connect(f.state.get(), &AppState::processingMessageChanged, this, [&] { seen << f.state->processingMessage(); });
        QCoro::waitFor(f.state->toggleActivation(font));
        QCOMPARE(seen, (QStringList{"Updating fonts (0 of 1)...", "Updating fonts (1 of 1)..."}));
        QCOMPARE(f.state->activationState(font), ActivationState::active);
        QCOMPARE(f.persistence->loadActivatedFonts(), QSet<QString>{path});

        QCoro::waitFor(f.state->toggleActivation(font));
        QCOMPARE(f.state->activationState(font), ActivationState::inactive);
        QVERIFY(f.persistence->loadActivatedFonts().isEmpty());
        QCOMPARE(f.activation->calls(), (QStringList{u'+' + path, u'-' + path}));
    }

    // A batch begun the moment another ends changes the first one's fonts again, so the
    // first one's look at what other programs see would report a state that no longer
    // holds (here: the entry of a font that is inactive again, missing). Only the last
    // batch's fonts are reported.
    void theNextBatchSupersedesTheLastOnesVisibilityCheck()
    {
        TestAppState f;
        // Nothing in this test puts a file into this folder, so an active font that is checked
        // against it counts as missing.
        f.activation->setEntryFolder(f.temp.filePath(QStringLiteral("entries")));
        const QString first = f.touch(QStringLiteral("First.ttf"));
        const QString later = f.touch(QStringLiteral("Later.ttf"));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));

        // Paths are gathered over every change, not read once at the end, so a report for the
        // first font would be caught even if a later one replaced it.
        QSet<QString> reported;
        connect(f.state.get(), &AppState::visibilityProblemsChanged, this, [&] {
            for (const VisibilityProblem& problem : f.state->visibilityProblems())
                reported.insert(problem.path);
        });
        // The signal also comes when the deactivation itself ends. Without this flag the handler
        // would toggle the font again after each batch and the test would never become idle.
        bool deactivated = false;
        connect(f.state.get(), &AppState::isProcessingChanged, this, [&] {
            if (!f.state->isProcessing() && !deactivated) {
                // Set before the toggle, since that call already runs code of its own before it
                // returns. The Task is dropped on purpose: a QCoro coroutine starts at once and
                // goes on without its Task object.
                deactivated = true;
                (void)f.state->toggleActivation(FontNode::fromPath(first, false));
            }
        });
        QCoro::waitFor(f.state->toggleActivation(FontNode::fromPath(first, false)));
        // The wait above covers only the first batch. The one started by the handler has no Task
        // left to wait for, so its end is seen from the state becoming idle.
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.activation->calls(), (QStringList{u'+' + first, u'-' + first}));

        // The fake makes no entries, so this one is reported: the point after which the
        // first batch's check has long had its turn.
        QCoro::waitFor(f.state->toggleActivation(FontNode::fromPath(later, false)));
        QTRY_VERIFY_WITH_TIMEOUT(reported.contains(later), 30000);
        QCOMPARE(reported, QSet<QString>{later});
    }

    // Toggling a folder that is only partly active turns on the rest instead of turning off what
    // is on; only a fully active folder is cleared. Fonts in subfolders count too, so Sans has
    // three fonts, and one active font leaves Sans mixed while Sub, which has none active, stays
    // inactive.
    void mixedFolderIsCompletedThenCleared()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("Sans/a.ttf"));
        f.touch(QStringLiteral("Sans/b.ttf"));
        f.touch(QStringLiteral("Sans/Sub/c.otf"));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        const FontNode sans = f.node(QStringLiteral("Sans"), true);
        const FontNode sub = f.node(QStringLiteral("Sans/Sub"), true);

        QCoro::waitFor(f.state->toggleActivation(FontNode::fromPath(a, false)));
        QCOMPARE(f.state->activationState(sans), ActivationState::mixed);
        QCOMPARE(f.state->activationState(sub), ActivationState::inactive);

        QCoro::waitFor(f.state->toggleActivation(sans));
        QCOMPARE(f.state->activatedFonts().size(), 3);
        QCOMPARE(f.state->activationState(sans), ActivationState::active);
        QCOMPARE(f.state->activationState(sub), ActivationState::active);

        QCoro::waitFor(f.state->toggleActivation(sans));
        QVERIFY(f.state->activatedFonts().isEmpty());
        QCOMPARE(f.state->activationState(sans), ActivationState::inactive);
    }

    // A font that fails does not end the batch: a and c are activated and kept, b is left out of
    // both the active and the saved set, and two of three fonts active makes the folder mixed.
    void oneFailureLeavesTheFolderMixed()
    {
        TestAppState f;
        f.touch(QStringLiteral("Sans/a.ttf"));
        const QString broken = f.touch(QStringLiteral("Sans/b.ttf"));
        f.touch(QStringLiteral("Sans/c.ttf"));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        f.activation->failFor(broken);
        const FontNode sans = f.node(QStringLiteral("Sans"), true);

        QCoro::waitFor(f.state->toggleActivation(sans));
        QCOMPARE(f.state->activatedFonts().size(), 2);
        QVERIFY(!f.state->activatedFonts().contains(broken));
        QCOMPARE(f.state->activationState(sans), ActivationState::mixed);
        QVERIFY(!f.state->isProcessing());
        QCOMPARE(f.persistence->loadActivatedFonts(), f.state->activatedFonts());
    }

    // A folder of many files that are not fonts: a few lines show what is wrong, one
    // more counts the rest of the batch, and the next batch starts counting afresh.
    void manyFailuresGiveAFewLinesAndOneSummary_data()
    {
        // Up to five failures get a line each, and only what goes beyond that adds the summary.
        // Exactly 5 failures therefore give 5 lines and no summary, while 40 give 5 + 1 = 6 lines,
        // the last one saying "35 more".
        QTest::addColumn<int>("failing");
        QTest::addColumn<int>("lines");
        QTest::newRow("fewer than the limit") << 3 << 3;
        QTest::newRow("exactly the limit") << 5 << 5;
        QTest::newRow("many") << 40 << 6;
    }
    void manyFailuresGiveAFewLinesAndOneSummary()
    {
        QFETCH(int, failing);
        QFETCH(int, lines);
        TestAppState f;
        for (int i = 0; i < failing; ++i)
            f.activation->failFor(f.touch(QStringLiteral("Junk/file %1.ttf").arg(i)));
        // One font that works gives each round an active font, so deactivateAllFonts has something
        // to turn off between the rounds.
        f.touch(QStringLiteral("Junk/good.ttf"));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        const FontNode junk = f.node(QStringLiteral("Junk"), true);
        // The second round shows that the count belongs to a batch. If it ran on from the first
        // round, five failures would already be used up and fewer lines would come out.
        for (int round = 0; round < 2; ++round) {
            QStringList printed;
            {
                // The block ends the capture before the checks below run, while the lines it
                // collected live on in printed.
                StdoutCapture capture;
                QCoro::waitFor(f.state->toggleActivation(junk));
                // Only the batch's lines: the face index reports the same empty files
                // in a line of its own, whenever it gets to them.
                for (const QString& line : capture.lines()) {
                    // The prefix stops before the "s" of "fonts", so it matches both the lines for
                    // single fonts and the summary line.
                    if (line.startsWith(QStringLiteral("Failed to activate font")))
                        printed.append(line);
                }
            }
            QVERIFY2(printed.size() == lines, qPrintable(printed.join(u'|')));
            // At most the first five lines name a font; a sixth is the summary, which has a
            // different wording and is checked on its own.
            for (int i = 0; i < qMin(lines, 5); ++i)
                QVERIFY2(printed[i].startsWith(QStringLiteral("Failed to activate font at ")), qPrintable(printed[i]));
            if (failing > 5)
                QCOMPARE(printed.last(), QStringLiteral("Failed to activate fonts: %1 more").arg(failing - 5));
            QCOMPARE(f.state->activatedFonts().size(), 1);
            // Off again, for the second round to activate the same batch.
            QCoro::waitFor(f.state->deactivateAllFonts());
            QVERIFY(f.state->activatedFonts().isEmpty());
        }
    }

    // When no font of the batch succeeds, the active set does not change and activatedFontsChanged
    // must not be emitted, yet the state still has to leave processing.
    void allFailingLeavesTheSetUnassigned()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("Sans/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        f.activation->failFor(a);
        QSignalSpy assigned(f.state.get(), &AppState::activatedFontsChanged);
        QCoro::waitFor(f.state->toggleActivation(f.node(QStringLiteral("Sans"), true)));
        QCOMPARE(assigned.count(), 0);
        QVERIFY(!f.state->isProcessing());
    }

    // A folder that was never scanned has no known fonts, so no batch starts and the fake gets no
    // call. The set is saved all the same, and the check that the file is missing beforehand is
    // what proves that this toggle wrote it.
    void unscannedFolderOnlySaves()
    {
        TestAppState f;
        QSignalSpy processing(f.state.get(), &AppState::isProcessingChanged);
        QVERIFY(!QFile::exists(f.storePath(QStringLiteral("activated_fonts.json"))));
        QCoro::waitFor(f.state->toggleActivation(FontNode::fromPath(QStringLiteral("/nowhere"), true)));
        QCOMPARE(processing.count(), 0);
        QVERIFY(f.activation->calls().isEmpty());
        QVERIFY(QFile::exists(f.storePath(QStringLiteral("activated_fonts.json"))));
        QCOMPARE(f.state->activationState(FontNode::fromPath(QStringLiteral("/nowhere"), true)),
                 ActivationState::inactive);
    }

    void busyStateRefusesEveryBatch()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("one/a.ttf"));
        const QString b = f.touch(QStringLiteral("one/b.ttf"));
        f.touch(QStringLiteral("two/c.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("one"))));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("two"))));
        f.state->createCollection(QStringLiteral("C"));
        f.state->addToCollection(f.state->collections().first().id, FontNode::fromPath(b, false));
        // With b active, each request refused below would have had work to do: toggling b,
        // deactivating everything or toggling the collection would all turn b off. The log is then
        // cleared so that a later '-' entry could only come from one of them.
        QCoro::waitFor(f.state->toggleActivation(FontNode::fromPath(b, false)));
        f.activation->clear();

        // A batch is running: nothing else may start, and nothing is saved for them.
        QVERIFY(!f.state->isIndexing());
        QCOMPARE(f.state->activatedFonts(), QSet<QString>{b});
        f.activation->hold();
        // The coroutine runs up to its first suspension inside this call, so the state is already
        // processing when it returns. The fake holds it there until release.
        QCoro::Task<> first = f.state->toggleActivation(FontNode::fromPath(a, false));
        QVERIFY(f.state->isProcessing());
        // These waits return although the first batch is still held: a refused request ends at
        // once and is not queued. Removing a source is refused as well, so both sources are still
        // there afterwards.
        QCoro::waitFor(f.state->toggleActivation(FontNode::fromPath(b, false)));
        QCoro::waitFor(f.state->deactivateAllFonts());
        QCoro::waitFor(f.state->toggleCollectionActivation(f.state->collections().first()));
        f.state->removeSource(f.state->sources().at(1));
        f.activation->release();
        QCoro::waitFor(first);
        QCOMPARE(f.activation->calls(), QStringList{u'+' + a});
        QCOMPARE(f.state->activatedFonts(), (QSet<QString>{a, b}));
        QCOMPARE(f.state->sources().size(), 2);

        // A refresh is pending: the same.
        f.state->refreshFileSystem();
        // The flag is up as soon as refreshFileSystem returns, before the event loop has run, so
        // there is no gap in which a toggle could slip in.
        QVERIFY(f.state->isIndexing());
        // With the file gone, any save by a refused request would bring it back and be noticed.
        QFile::remove(f.storePath(QStringLiteral("activated_fonts.json")));
        QCoro::waitFor(f.state->toggleActivation(FontNode::fromPath(b, false)));
        QCoro::waitFor(f.state->deactivateAllFonts());
        QCoro::waitFor(f.state->toggleCollectionActivation(f.state->collections().first()));
        QVERIFY(!QFile::exists(f.storePath(QStringLiteral("activated_fonts.json"))));
        QCOMPARE(f.activation->calls(), QStringList{u'+' + a});
        // Lets the refresh finish before f is destroyed.
        QTRY_VERIFY(!f.state->isIndexing());
    }

    // A selection of rows: its fonts go in one batch (a folder and a font inside it once
    // each), the state of the whole decides the direction, undo takes it back at once,
    // and a running batch refuses it.
    void manyNodesToggleAsOneBatch()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("Sans/a.ttf"));
        const QString b = f.touch(QStringLiteral("Sans/b.ttf"));
        const QString c = f.touch(QStringLiteral("c.ttf"));
        const QString d = f.touch(QStringLiteral("d.ttf"));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        AppState& s = *f.state;
        // The font a is here twice, once through Sans and once by itself, so the distinct fonts
        // are a, b and c.
        const QList<FontNode> nodes{f.node(QStringLiteral("Sans"), true), FontNode::fromPath(a, false),
                                    FontNode::fromPath(c, false)};
        QCOMPARE(s.activationState(nodes), ActivationState::inactive);
        QCoro::waitFor(s.toggleActivation(FontNode::fromPath(c, false)));
        QCOMPARE(s.activationState(nodes), ActivationState::mixed);

        QStringList seen;
        connect(&s, &AppState::processingMessageChanged, this, [&] { seen << s.processingMessage(); });
        const qsizetype steps = s.undoStack().count();
        QCoro::waitFor(s.toggleActivation(nodes));
        // The total is 3 although c is already active: it counts the distinct fonts of the
        // selection, not only those that still have to change.
        QCOMPARE(seen.first(), QStringLiteral("Activating fonts (0 of 3)..."));
        QCOMPARE(s.activatedFonts(), (QSet<QString>{a, b, c}));
        QCOMPARE(s.activationState(nodes), ActivationState::active);
        QCOMPARE(s.undoStack().count(), steps + 1);
        QCOMPARE(f.persistence->loadActivatedFonts(), (QSet<QString>{a, b, c}));

        seen.clear();
        QCoro::waitFor(s.toggleActivation(nodes));
        QCOMPARE(seen.first(), QStringLiteral("Deactivating fonts (0 of 3)..."));
        QVERIFY(s.activatedFonts().isEmpty());
        s.undo();
        // undo gives no Task to wait for, so the result is polled.
        QTRY_COMPARE(s.activatedFonts(), (QSet<QString>{a, b, c}));
        // The state must be idle before the next part, or the toggle of d would itself be refused.
        QTRY_VERIFY(!s.isProcessing());

        f.activation->clear();
        f.activation->hold();
        // The font d lies outside the selection, so the log tells the two requests apart: an entry
        // for a, b or c would mean the second one had run.
        QCoro::Task<> running = s.toggleActivation(FontNode::fromPath(d, false));
        QCoro::waitFor(s.toggleActivation(nodes));
        f.activation->release();
        QCoro::waitFor(running);
        QCOMPARE(f.activation->calls(), QStringList{u'+' + d});
    }

    // The collection holds the folder Sans and also its font a. Activating it must cover two
    // fonts, not three, both in the announced total and in the calls made.
    void duplicatesAreProcessedOnce()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("Sans/a.ttf"));
        f.touch(QStringLiteral("Sans/b.ttf"));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        f.state->createCollection(QStringLiteral("C"));
        const QUuid id = f.state->collections().first().id;
        f.state->addToCollection(id, f.node(QStringLiteral("Sans"), true));
        f.state->addToCollection(id, FontNode::fromPath(a, false));
        // A toggle during indexing is refused, so the collection can only be activated once this
        // has settled.
        QTRY_VERIFY(!f.state->isIndexing());

        QStringList seen;
        connect(f.state.get(), &AppState::processingMessageChanged, this, [&] { seen << f.state->processingMessage(); });
        QCoro::waitFor(f.state->toggleCollectionActivation(f.state->collections().first()));
        QCOMPARE(seen.first(), QStringLiteral("Activating fonts (0 of 2)..."));
        QCOMPARE(f.activation->calls().size(), 2);
    }

    // The states of folders and collections are kept from counts, not walks: after
    // every kind of change they must still say what the fonts below them say. Nested
    // sources, a collection whose members overlap, a refresh that loses a font and one
    // that finds a new one.
    void statesAgreeWithTheFontsBelow()
    {
        TestAppState f;
        const QString a1 = f.touch(QStringLiteral("A/a1.ttf"));
        f.touch(QStringLiteral("A/a2.ttf"));
        const QString deep = f.touch(QStringLiteral("A/Deep/d.ttf"));
        f.touch(QStringLiteral("B/b.ttf"));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        // A is now a source of its own and also lies inside the first one, so its fonts are
        // reached through both and must still count once in each folder.
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("A"))));
        f.state->createCollection(QStringLiteral("C"));
        const QUuid id = f.state->collections().first().id;
        f.state->addToCollection(id, f.node(QStringLiteral("A"), true));
        f.state->addToCollection(id, FontNode::fromPath(a1, false));
        f.state->addToCollection(id, f.node(QStringLiteral("B/b.ttf")));
        QTRY_VERIFY(!f.state->isIndexing());

        // Works out the expected state the slow way, by looking up each font in the active set, as
        // an independent measure for the states that are kept.
        const auto walked = [&](const QList<FontNode>& fonts) {
            qsizetype active = 0;
            for (const FontNode& font : fonts)
                active += f.state->activatedFonts().contains(font.id()) ? 1 : 0;
            return activationStateOf(active, fonts.size());
        };
        // Returns an empty string when everything agrees, otherwise the step and the first folder
        // that differs, so a failed QCOMPARE shows where it went wrong.
        const auto agree = [&](const char* step) {
            // Holding the shared pointer keeps this scan alive for the whole loop. It is fetched
            // anew on each call, because the steps between the calls refresh the file system.
            const std::shared_ptr<const FileSystemService> scan = f.state->fileSystemService();
            for (const QString& folder : scan->scannedFolders()) {
                const ActivationState kept = f.state->activationState(FontNode::fromPath(folder, true));
                if (kept != walked(scan->allFontsCache(folder).value()))
                    return QStringLiteral("%1: %2").arg(QLatin1String(step), folder);
            }
            const FontCollection collection = f.state->collections().first();
            if (f.state->collectionActivationState(collection) != walked(f.state->allFontsInCollection(collection)))
                return QStringLiteral("%1: the collection").arg(QLatin1String(step));
            return QString();
        };
        QCOMPARE(agree("at the start"), QString());
        QCoro::waitFor(f.state->toggleActivation(FontNode::fromPath(a1, false)));
        QCOMPARE(f.state->folderActivationState(f.folder(QStringLiteral("A"))), ActivationState::mixed);
        QCOMPARE(agree("one font"), QString());
        QCoro::waitFor(f.state->toggleActivation(f.node(QStringLiteral("A"), true)));
        QCOMPARE(f.state->folderActivationState(f.folder(QStringLiteral("A"))), ActivationState::active);
        QCOMPARE(agree("a folder"), QString());
        // The collection covers a1, a2, d and b, of which the first three are active by now, so
        // the toggle completes it instead of clearing it.
        QCoro::waitFor(f.state->toggleCollectionActivation(f.state->collections().first()));
        QCOMPARE(f.state->collectionActivationState(f.state->collections().first()), ActivationState::active);
        QCOMPARE(agree("the collection"), QString());
        QVERIFY(QFile::remove(deep));
        QVERIFY(f.refreshAndWait());
        QCOMPARE(agree("a font gone"), QString());
        // A newly found font starts inactive, so A falls back from active to mixed without any
        // toggle.
        f.touch(QStringLiteral("A/a3.ttf"));
        QVERIFY(f.refreshAndWait());
        QCOMPARE(f.state->folderActivationState(f.folder(QStringLiteral("A"))), ActivationState::mixed);
        QCOMPARE(agree("a font found"), QString());
        QCoro::waitFor(f.state->deactivateAllFonts());
        QCOMPARE(f.state->folderActivationState(f.fontsRoot()), ActivationState::inactive);
        QCOMPARE(agree("all deactivated"), QString());
    }

    void deactivateAllOnlyTouchesSourceFonts()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("Sans/a.ttf"));
        const QString b = f.touch(QStringLiteral("Sans/b.ttf"));
        // The path climbs out of the fonts root, so this font belongs to no source.
        const QString outsider = f.touch(QStringLiteral("../elsewhere/x.ttf"));
        // Sources and active fonts are written to the store first and then loaded, so the state
        // starts with an active font that no source contains, as after a restart.
        f.persistence->saveSources({{QUuid::createUuid(), f.fontsRoot(), QStringLiteral("fonts")}});
        f.persistence->saveActivatedFonts({a, b, outsider});
        f.state->loadPersistedState();
        // Loading is not awaited through a Task, so both flags are polled. A batch asked for while
        // either is set would be refused.
        QTRY_VERIFY(!f.state->isProcessing() && !f.state->isIndexing());
        QCOMPARE(f.state->activatedFonts(), (QSet<QString>{a, b, outsider}));

        // Drops whatever loading may have logged, so that only the deactivations are compared.
        f.activation->clear();
        QCoro::waitFor(f.state->deactivateAllFonts());
        QCOMPARE(f.state->activatedFonts(), QSet<QString>{outsider});
        QCOMPARE(f.persistence->loadActivatedFonts(), QSet<QString>{outsider});
        QStringList calls = f.activation->calls();
        // Sorted because the order of the deactivations is not part of what is tested here. That
        // outsider is absent shows it was never passed to the fake.
        std::sort(calls.begin(), calls.end());
        QCOMPARE(calls, (QStringList{u'-' + a, u'-' + b}));

        // With nothing active under any source: no batch and no save.
        QFile::remove(f.storePath(QStringLiteral("activated_fonts.json")));
        QSignalSpy processing(f.state.get(), &AppState::isProcessingChanged);
        QCoro::waitFor(f.state->deactivateAllFonts());
        QCOMPARE(processing.count(), 0);
        QVERIFY(!QFile::exists(f.storePath(QStringLiteral("activated_fonts.json"))));
    }
};

// Creates a QCoreApplication without a GUI, which gives the coroutines and the polling macros
// their event loop. The moc include below is needed because the Q_OBJECT class is declared in a
// source file and not in a header.
QTEST_GUILESS_MAIN(AppStateActivationTest)
#include "appstateactivationtest.moc"

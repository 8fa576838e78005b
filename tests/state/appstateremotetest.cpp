// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

// The operations other programs call with paths: their refusals, and their place in the
// queue behind a running batch.
class AppStateRemoteTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A row fills either relative or literal. The row for the empty path leaves both empty, so the
    // test passes an empty string to setActivation.
    void refusedPaths_data()
    {
        QTest::addColumn<QString>("relative"); // below the test folder; "" for none
        QTest::addColumn<QString>("literal");  // used as it is when relative is ""
        QTest::addColumn<QString>("expected"); // the failure, %1 the path
        QTest::newRow("relative path") << "" << "Family/Sans.ttf" << "Not an absolute path: %1";
        // This message has no %1, so arg() returns it unchanged and Qt merely logs a warning.
        QTest::newRow("empty path") << "" << "" << "Empty path";
        QTest::newRow("missing file") << "fonts/Family/Gone.ttf" << "" << "No such file or folder: %1";
        // The file exists, but in a folder beside the source, so the refusal is about the source
        // and not about a missing file.
        QTest::newRow("outside every source") << "elsewhere/Other.ttf" << "" << "Not in any source: %1";
        QTest::newRow("not a font") << "fonts/Family/notes.txt" << "" << "Not a font file in a source: %1";
        // The extension is that of a font and the file exists; the leading dot alone makes the
        // difference from Sans.ttf.
        QTest::newRow("hidden font") << "fonts/Family/.Hidden.ttf" << "" << "Not a font file in a source: %1";
    }
    // Sends one bad path together with a good one and checks that the bad one yields exactly one
    // message. The bad path goes first, so a refusal that stopped the call early would leave the
    // good font inactive and fail the test.
    void refusedPaths()
    {
        QFETCH(QString, relative);
        QFETCH(QString, literal);
        QFETCH(QString, expected);
        TestAppState f;
        const QString good = f.touch(QStringLiteral("Family/Sans.ttf"));
        f.touch(QStringLiteral("Family/notes.txt"));
        f.touch(QStringLiteral("Family/.Hidden.ttf"));
        QDir(f.temp.path()).mkpath(QStringLiteral("elsewhere"));
        // Opening for writing creates the empty file; the temporary QFile closes it at the end of
        // the statement.
        QFile(f.temp.filePath(QStringLiteral("elsewhere/Other.ttf"))).open(QIODevice::WriteOnly);
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        // Paths in the relative column start at the temporary folder, not at the source, which is
        // why the rows for files in the source begin with fonts/.
        const QString path = relative.isEmpty() ? literal : f.temp.filePath(relative);

        const QStringList failures = QCoro::waitFor(f.state->setActivation({path, good}, true));
        QCOMPARE(failures, QStringList{expected.arg(path)});
        // The good path in the same call is still activated, and saved.
        QCOMPARE(f.state->activatedFonts(), QSet<QString>{good});
        // Reads the set back from storage, to show that the change was saved and not just held in
        // memory.
        QCOMPARE(f.persistence->loadActivatedFonts(), QSet<QString>{good});
    }

    void tooLongPathIsCutInTheMessage()
    {
        TestAppState f;
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        // A slash and 1,048,576 letters. The slash makes the path absolute, so it is refused for
        // its length and not for being relative.
        const QString huge = u'/' + QString(1 << 20, u'a');
        const QStringList failures = QCoro::waitFor(f.state->setActivation({huge}, true));
        QCOMPARE(failures.size(), 1);
        QVERIFY(failures[0].startsWith(QStringLiteral("Path too long: /aaa")));
        // The message must quote just the start of the path, or a caller's huge argument would
        // come back whole in the reply.
        QVERIFY(failures[0].size() < 300);
    }

    void statesOfFontsAndFolders()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("Family/A.ttf"));
        f.touch(QStringLiteral("Family/B.otf"));
        const QString lone = f.touch(QStringLiteral("Other/C.ttf"));
        QDir(f.temp.path()).mkpath(QStringLiteral("elsewhere"));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        QVERIFY(QCoro::waitFor(f.state->setActivation({a}, true)).isEmpty());

        QStringList failures;
        // The answer has one state per path, in the order asked. Family is partly active because
        // A.ttf is active and B.otf is not. A folder outside the sources is a state and no
        // failure, while a missing path gives an empty state, which keeps the lists aligned, and a
        // line in failures.
        const QStringList states = f.state->pathStates(
            {a, f.folder(QStringLiteral("Family")), f.folder(QStringLiteral("Other")), lone,
             f.temp.filePath(QStringLiteral("elsewhere")), QStringLiteral("/no/such/thing")},
            &failures);
        QCOMPARE(states, (QStringList{"active", "partly active", "inactive", "inactive", "not in any source", ""}));
        QCOMPARE(failures, QStringList{"No such file or folder: /no/such/thing"});
        QCOMPARE(f.state->activeFontPaths(), QStringList{a});
    }

    void serviceFailureIsNamed()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("Family/A.ttf"));
        const QString b = f.touch(QStringLiteral("Family/B.ttf"));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        // The request names the folder, yet the failure names the one font in it that the service
        // refused. A.ttf from the same batch stays active, so a failure does not roll the batch
        // back.
        f.activation->failFor(b);
        const QStringList failures = QCoro::waitFor(f.state->setActivation({f.folder(QStringLiteral("Family"))}, true));
        QCOMPARE(failures, QStringList{QStringLiteral("Failed to activate font at %1").arg(b)});
        QCOMPARE(f.state->activatedFonts(), QSet<QString>{a});
    }

    // A call made while a batch runs waits for it and then runs its own batch alone:
    // the service never sees the two batches' fonts mixed.
    void callsWaitForARunningBatch()
    {
        TestAppState f;
        QStringList first, second;
        // The number is padded to two digits, for example f07.ttf, so sorting by name and by
        // number gives the same order.
        for (int i = 0; i < 20; ++i) {
            first << f.touch(QStringLiteral("One/f%1.ttf").arg(i, 2, 10, QChar(u'0')));
            second << f.touch(QStringLiteral("Two/f%1.ttf").arg(i, 2, 10, QChar(u'0')));
        }
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        // Holding the service before the first call keeps that batch unfinished; otherwise it
        // could be over before the second call is made.
        f.activation->hold();
        QCoro::Task<> window = f.state->toggleActivation(f.node(QStringLiteral("One"), true));
        // Processing is already set when toggleActivation returns, before the event loop runs. The
        // next call relies on this to find a batch to wait for.
        QVERIFY(f.state->isProcessing());
        QCoro::Task<QStringList> remote = f.state->setActivation({f.folder(QStringLiteral("Two"))}, true);
        // The first batch is inside the service, and the call still waits for it.
        QTRY_VERIFY(f.activation->waitingCount() > 0);
        QVERIFY(!remote.isReady());
        // Held calls are not yet in the list, so it is empty although the first batch has reached
        // the service.
        QCOMPARE(f.activation->calls(), QStringList());
        f.activation->release();
        // A QCoro task can be moved but not copied, so it is handed over to waitFor.
        QVERIFY(QCoro::waitFor(std::move(remote)).isEmpty());
        QVERIFY(f.waitUntilIdle());

        const QStringList calls = f.activation->calls();
        // Twenty calls per batch. If the first twenty are all below One, no call of the second
        // batch came in between, and the 40 active fonts below show that both batches were
        // completed.
        QCOMPARE(calls.size(), 40);
        for (int i = 0; i < 20; ++i)
            QVERIFY2(calls[i].contains(QStringLiteral("/One/")), qPrintable(calls[i]));
        QCOMPARE(f.state->activatedFonts().size(), 40);
    }

    void busyWhenTheWaitRunsOut()
    {
        TestAppState f;
        f.touch(QStringLiteral("Family/A.ttf"));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        f.activation->hold();
        QCoro::Task<> window = f.state->toggleActivation(f.node(QStringLiteral("Family"), true));
        // The last argument limits how long the call waits behind the running batch. That batch is
        // held and cannot end by itself, so the limit must run out and the call reports this
        // instead of hanging.
        const QStringList failures =
            QCoro::waitFor(f.state->setActivation({f.folder(QStringLiteral("Family"))}, false, 100));
        QCOMPARE(failures, QStringList{"Quillery is busy; try again later"});
        // The held batch has to be let go before the test ends, or the state would never become
        // idle.
        f.activation->release();
        QVERIFY(f.waitUntilIdle());
    }

    void addSourceAndShow()
    {
        TestAppState f;
        const QString font = f.touch(QStringLiteral("Family/A.ttf"));
        // addSourceAt and showPath return the failure as text, and an empty string means success.
        QCOMPARE(f.state->addSourceAt(font), QStringLiteral("Not a folder: %1").arg(font));
        QCOMPARE(f.state->addSourceAt(QStringLiteral("fonts")), QStringLiteral("Not an absolute path: fonts"));
        QCOMPARE(f.state->addSourceAt(f.fontsRoot()), QString());
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.state->sources().size(), 1);
        QCOMPARE(f.state->showPath(font), QString());
        QVERIFY(f.state->selectedFont());
        // Showing a font's path selects that font, and its id is the path itself.
        QCOMPARE(f.state->selectedFont()->id(), font);
    }
};

QTEST_GUILESS_MAIN(AppStateRemoteTest)
#include "appstateremotetest.moc"

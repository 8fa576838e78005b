// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include "ui/application.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// Checks the list of fonts to compare in AppState: its order, its limits on what may enter, its
// saving and its effect on the sidebar. Fonts go in as nodes, while the list holds their ids, and
// tests compare it with what persistence loads. No font files are created, so the nodes are just
// paths. The restart test replaces the state but keeps the same persistence, which separates what
// was saved from what was merely in memory.
class AppStateComparisonTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Redirects QStandardPaths to test locations, away from the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void addsFontsOnceInOrderAndSavesAtOnce()
    {
        TestAppState t;
        QSignalSpy changed(t.state.get(), &AppState::comparisonChanged);
        const FontNode a = t.node(QStringLiteral("A.ttf"));
        const FontNode b = t.node(QStringLiteral("B.otf"));
        // Of the four nodes, the second b and the folder are skipped, so 2 is returned. The order
        // given is kept, and the batch raises one signal, not one per font.
        QCOMPARE(t->addToComparison({b, a, b, t.node(QStringLiteral("Folder"), true)}), 2);
        QCOMPARE(t->comparison(), (QList<QString>{b.id(), a.id()}));
        QCOMPARE(changed.size(), 1);
        QVERIFY(QFile::exists(t.storePath(QStringLiteral("comparison.json"))));
        QCOMPARE(t.persistence->loadComparison(), t->comparison());

        // Nothing new: nothing changes, nothing is told.
        QCOMPARE(t->addToComparison({a}), 0);
        QCOMPARE(changed.size(), 1);
    }

    void movesRemovesAndClears()
    {
        TestAppState t;
        const QString a = t.node(QStringLiteral("A.ttf")).id();
        const QString b = t.node(QStringLiteral("B.ttf")).id();
        const QString c = t.node(QStringLiteral("C.ttf")).id();
        t->addToComparison({FontNode::fromPath(a, false), FontNode::fromPath(b, false), FontNode::fromPath(c, false)});
        // The second index is the final position after removal: a leaves the front of a, b, c and
        // ends up at index 2.
        t->moveInComparison(0, 2);
        QCOMPARE(t->comparison(), (QList<QString>{b, c, a}));
        t->moveInComparison(2, 99);   // clamped: already last
        QCOMPARE(t->comparison(), (QList<QString>{b, c, a}));
        // A negative start is clamped to 0, so b moves from the front to index 1.
        t->moveInComparison(-5, 1);
        QCOMPARE(t->comparison(), (QList<QString>{c, b, a}));
        t->removeFromComparison(b);
        QCOMPARE(t->comparison(), (QList<QString>{c, a}));
        QCOMPARE(t.persistence->loadComparison(), (QList<QString>{c, a}));
        t->clearComparison();
        QVERIFY(t->comparison().isEmpty());
        QCOMPARE(t.persistence->loadComparison(), QList<QString>());
    }

    void emptyingTheSelectedComparisonSelectsTheFirstSource()
    {
        TestAppState t;
        QVERIFY(t.addSourceAndWait(t.folder(QStringLiteral("Library"))));
        t->addToComparison({t.node(QStringLiteral("A.ttf"))});
        t->setSidebarSelection(SidebarItem::comparison());
        QVERIFY(t->isComparisonSelected());
        // Removing the last font while the comparison is selected would leave an empty view, so
        // the selection moves on. The source was added first to give it somewhere to go.
        t->removeFromComparison(t.node(QStringLiteral("A.ttf")).id());
        QVERIFY(t->selectedSource());
        QCOMPARE(t->selectedSource()->id, t->sources().first().id);
    }

    void isKeptAcrossRestarts()
    {
        TestAppState t;
        const FontNode a = t.node(QStringLiteral("A.ttf"));
        const FontNode b = t.node(QStringLiteral("B.ttf"));
        t->addToComparison({a, b});
        t->moveInComparison(1, 0);
        // The old state is destroyed before its successor is built on the same persistence, so
        // what appears later can't come from its memory.
        t.state.reset();
        t.state = Application::makeState(t.activation, t.persistence);
        QVERIFY(t->comparison().isEmpty());   // nothing is read before the start
        QSignalSpy changed(t.state.get(), &AppState::comparisonChanged);
        t->loadPersistedState();
        QCOMPARE(t->comparison(), (QList<QString>{b.id(), a.id()}));
        // Loading announces the whole restored list with a single signal.
        QCOMPARE(changed.size(), 1);
        // Lets the work begun by loading finish before the fixture is torn down.
        QVERIFY(t.waitUntilIdle());
    }
};

QTEST_MAIN(AppStateComparisonTest)
#include "appstatecomparisontest.moc"

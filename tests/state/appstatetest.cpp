// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include "scanning/filesystemservice.h"

#include <QSignalSpy>
#include <QTest>

class AppStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aNewStateIsEmpty()
    {
        TestAppState f;
        const AppState& s = *f.state;
        QVERIFY(s.sources().isEmpty());
        QVERIFY(s.collections().isEmpty());
        QVERIFY(!s.sidebarSelection());
        QVERIFY(s.navigationPath().isEmpty());
        QVERIFY(s.cachedColumns().isEmpty());
        QVERIFY(s.activatedFonts().isEmpty());
        QCOMPARE(s.previewText(), QStringLiteral("The quick brown fox jumps over the lazy dog"));
        QCOMPARE(s.previewSize(), 36.0);
        QVERIFY(!s.isProcessing());
        QVERIFY(!s.isIndexing());
        QVERIFY(s.fileSystemService()->isFrozen());
        QVERIFY(!s.fileSystemService()->childrenCache(f.fontsRoot()));
        // Nothing was read or written.
        QVERIFY(!QFileInfo::exists(f.storePath(QString())));
        QVERIFY(f.settings->allKeys().isEmpty());
    }

    void previewPreferencesAreStored()
    {
        TestAppState f;
        f.state->setPreviewSize(18);
        f.state->setPreviewText(QStringLiteral("Hamburgefonstiv"));
        QCOMPARE(f.settings->value(QStringLiteral("quillery_preview_size")).toDouble(), 18.0);
        QCOMPARE(f.settings->value(QStringLiteral("quillery_preview_text")).toString(), QStringLiteral("Hamburgefonstiv"));
    }

    void derivedSelections()
    {
        TestAppState f;
        f.touch(QStringLiteral("Sans/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        AppState& s = *f.state;
        QCOMPARE(s.selectedSource()->path, f.fontsRoot());
        QVERIFY(!s.selectedCollection());

        s.selectNode(f.node(QStringLiteral("Sans"), true), 0);
        QVERIFY(!s.selectedFont());
        s.selectNode(f.node(QStringLiteral("Sans/a.ttf")), 1);
        QCOMPARE(s.selectedFont()->name(), QStringLiteral("a.ttf"));

        s.setSidebarSelection(SidebarItem::source(QUuid::createUuid()));
        QVERIFY(!s.selectedSource());
        s.createCollection(QStringLiteral("C"));
        QCOMPARE(s.selectedCollection()->name, QStringLiteral("C"));
    }

    void everyPublishedChangeAlsoSignalsChanged()
    {
        TestAppState f;
        QSignalSpy changed(f.state.get(), &AppState::changed);
        f.state->setPreviewSize(20);
        f.state->setSearchQuery(QStringLiteral("x"));
        f.state->notifyChanged();
        QVERIFY(changed.count() >= 3);
    }
};

QTEST_GUILESS_MAIN(AppStateTest)
#include "appstatetest.moc"

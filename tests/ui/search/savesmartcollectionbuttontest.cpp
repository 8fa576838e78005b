// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"
#include "testfonts.h"

#include "ui/search/savesmartcollectionbutton.h"

#include <QSignalSpy>
#include <QTest>

// Drives the save button against a live AppState, from a disabled start to a stored smart
// collection. Query text and filters set on the state enable the button; a click turns them into a
// smart collection that is selected, persisted and announced through sidebarRenameRequested. The
// last part clears the text and then the filters, to show that the button follows the search in
// both directions.
class SaveSmartCollectionButtonTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // The button stores exactly what the search asks, under a name made of it, and
    // hands the name to the sidebar's rename field.
    void savesTheSearchAsItStands()
    {
        TestAppState f;
        SaveSmartCollectionButton button(*f.state);
        button.show();
        QVERIFY(!button.isEnabled());
        QVERIFY(QTest::qWaitForWindowExposed(&button));

        f->setSearchQuery(QStringLiteral("  sans "));
        QVERIFY(button.isEnabled());
        FontSearchFilters filters;
        filters.monospace = true;
        filters.minWeight = 700;
        filters.contains = QStringLiteral("\u014b \u01c6");
        f->setFontSearchFilters(filters);
        QSignalSpy rename(f.state.get(), &AppState::sidebarRenameRequested);
        // Read before the click, so the saved query is compared with what the search asked at that
        // moment.
        const FaceQuery expected = f->currentFontQuery();

        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(f->smartCollections().size(), 1);
        const SmartCollection saved = f->smartCollections().first();
        QCOMPARE(saved.query, expected);
        QCOMPARE(saved.query.monospace, std::optional<bool>(true));
        // The space in the filter text only separates: the two letters become two code points,
        // with no third entry for the blank.
        QCOMPARE(saved.query.characters, (QList<char32_t>{U'\u014b', U'\u01c6'}));
        // The query was set as "  sans ", so this prefix also shows that the name is built from
        // trimmed text.
        QVERIFY(saved.name.startsWith(QStringLiteral("sans, ")));
        QVERIFY2(saved.name.contains(QStringLiteral("\u014b \u01c6")), qPrintable(saved.name));
        QCOMPARE(rename.size(), 1);
        QCOMPARE(rename.first().first().value<SidebarItem>(), SidebarItem::smartCollection(saved.id));
        QCOMPARE(f->sidebarSelection(), SidebarItem::smartCollection(saved.id));
        QCOMPARE(f.persistence->loadSmartCollections(), f->smartCollections());

        // A filter alone is enough; nothing at all is not.
        f->setSearchQuery(QString());
        QVERIFY(button.isEnabled());
        f->setFontSearchFilters(FontSearchFilters());
        QVERIFY(!button.isEnabled());
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(f->smartCollections().size(), 1);
    }
};

QTEST_MAIN(SaveSmartCollectionButtonTest)
#include "savesmartcollectionbuttontest.moc"

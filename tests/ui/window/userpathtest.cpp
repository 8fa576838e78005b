// SPDX-License-Identifier: GPL-3.0-or-later
// A user's way through the whole window with the real panes and services: real fonts on
// disk, the real activation into a temporary user font folder, clicks and keys only.
#include "windowfixture.h"

#include "../collections/panetesting.h"

#include "services/fontactivationservice.h"
#include "testfonts.h"
#include "ui/application.h"
#include "ui/kit/inputfield.h"
#include "ui/search/searchresultlistview.h"
#include "ui/search/searchresultsview.h"
#include "ui/sidebar/renamefield.h"
#include "ui/sidebar/sectionheader.h"
#include "ui/sidebar/sidebarmodel.h"
#include "ui/sidebar/sourcelistview.h"
#include "ui/window/detailarea.h"

#include <QAction>
#include <QDirIterator>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

class UserPathTest : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;
    std::unique_ptr<AppState> state;
    std::unique_ptr<MainWindow> window;

    QString path(const QString& relative) const { return temp.filePath(relative); }

    QAction* fileMenuItem(const QString& text) const
    {
        for (QAction* menu : window->menuBar()->actions()) {
            for (QAction* item : menu->menu()->actions()) {
                if (item->text() == text)
                    return item;
            }
        }
        return nullptr;
    }

    SourceListView* sidebar() const { return window->findChild<SourceListView*>(); }

    // The sidebar row showing the collection with this name.
    QPoint collectionRow(const QString& name) const
    {
        SidebarModel* model = sidebar()->sidebarModel();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r).data(Qt::DisplayRole).toString() == name)
                return sidebar()->visualRect(model->index(r)).center();
        }
        return {-1, -1};
    }

    bool idle() const
    {
        return QTest::qWaitFor([&] { return !state->isIndexing() && !state->isProcessing(); }, 30000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        for (const QString& font : {TestFonts::dejaVuSans(), TestFonts::dejaVuSerif()}) {
            if (!TestFonts::available(font))
                QSKIP(qPrintable(QStringLiteral("missing test font ") + font));
        }
        QVERIFY(temp.isValid());
        QDir().mkpath(path(QStringLiteral("Library/Grotesque")));
        QDir().mkpath(path(QStringLiteral("Library/Old Style")));
        QVERIFY(!TestFonts::copyInto(TestFonts::dejaVuSans(), path(QStringLiteral("Library/Grotesque")), QStringLiteral("Grotesque-Regular.ttf")).isEmpty());
        QVERIFY(!TestFonts::copyInto(TestFonts::dejaVuSerif(), path(QStringLiteral("Library/Old Style")), QStringLiteral("OldStyle-Regular.ttf")).isEmpty());

        auto settings = std::make_shared<QSettings>(path(QStringLiteral("settings.ini")), QSettings::IniFormat);
        auto persistence = std::make_shared<PersistenceService>(path(QStringLiteral("store")), settings);
        state = Application::makeState(std::make_shared<FontActivationService>(path(QStringLiteral("data/fonts"))),
                                       persistence);
        window = std::make_unique<MainWindow>(*state);
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY(idle());
        QCOMPARE(window->detailArea()->currentPane(), DetailPane::welcome);
    }

    void addASourceFromTheFileMenu()
    {
        QAction* add = fileMenuItem(QStringLiteral("Add Font Folder..."));
        QVERIFY(add);
        WindowFixture::answerFolderPanel(path(QStringLiteral("Library")));
        add->trigger();
        QCOMPARE(state->sources().size(), 1);
        // Offscreen, no window manager gives the window back the keyboard after the panel.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY(idle());
        QCOMPARE(window->detailArea()->currentPane(), DetailPane::browser);
        QCOMPARE(sidebar()->sidebarModel()->index(1).data(Qt::DisplayRole).toString(), QStringLiteral("Library"));
    }

    void searchForAFolderAndOpenTheHit()
    {
        QLineEdit* field = window->searchField()->lineEdit();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("old"));
        QCOMPARE(window->detailArea()->currentPane(), DetailPane::searchResults);
        QTRY_VERIFY(!state->isSearchingFolders());
        SearchResultListView* hits = window->findChild<SearchResultsView*>()->resultList();
        QCOMPARE(hits->model()->rowCount(), 1);
        QTRY_VERIFY(hits->isVisible());
        const QRect row = hits->visualRect(hits->model()->index(0, 0));
        // The row's text, away from its activation button.
        QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), row.center().y()));
        QTRY_COMPARE(window->detailArea()->currentPane(), DetailPane::browser);
        QCOMPARE(field->text(), QString());
        QCOMPARE(state->sidebarSelection(), SidebarItem::source(state->sources().first().id));
        QCOMPARE(state->navigationPath().last().name(), QStringLiteral("Old Style"));
    }

    void makeACollectionAndDropAFontOnIt()
    {
        QTest::mouseClick(sidebar()->collectionsHeader()->button(), Qt::LeftButton);
        QCOMPARE(window->detailArea()->currentPane(), DetailPane::collection);
        RenameField* rename = nullptr;
        QTRY_VERIFY((rename = sidebar()->findChild<RenameField*>()) && rename->hasFocus());
        QTest::keyClicks(rename, QStringLiteral("Headings"));
        QTest::keyClick(rename, Qt::Key_Return);
        QTRY_COMPARE(state->collections().first().name, QStringLiteral("Headings"));

        const QString font = path(QStringLiteral("Library/Grotesque/Grotesque-Regular.ttf"));
        QMimeData text;
        text.setText(font);
        const QPoint row = collectionRow(QStringLiteral("Headings"));
        QVERIFY(row.x() >= 0);
        QVERIFY(PaneTesting::drop(sidebar()->viewport(), row, &text, Qt::CopyAction));
        QCOMPARE(state->collections().first().members, (QList<CollectionMember>{{font, false}}));
    }
};

QUILLERY_WINDOW_TEST_MAIN(UserPathTest)
#include "userpathtest.moc"

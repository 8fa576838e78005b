// SPDX-License-Identifier: GPL-3.0-or-later
// A user's way through the whole window with the real panes and services: real fonts on
// disk, the real activation into a temporary user font folder, clicks and keys only.
#include "windowfixture.h"

#include "../kit/panetesting.h"

#include "services/fontactivationservice.h"
#include "testfonts.h"
#include "ui/application.h"
#include "ui/browser/columnbrowserview.h"
#include "ui/browser/fontnoderowpainter.h"
#include "ui/browser/singlecolumnview.h"
#include "ui/preview/fontpreviewview.h"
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

// Drives the window with mouse and key events and checks both the pane on show and the AppState
// behind it. Qt Test runs the slots in the order they are declared, and they share one state,
// window and temporary folder, so the order matters: browsing and searching need the source that
// the file menu slot adds. The helpers turn a visible name into the viewport rectangle or point to
// click. Work that ends later is waited for with idle() or the QTRY macros before its result is
// checked.
class UserPathTest : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;
    // Members are destroyed in reverse order: first the window, which was built on *state, then
    // the state, then the temporary folder under both. Keep this order.
    std::unique_ptr<AppState> state;
    std::unique_ptr<MainWindow> window;

    QString path(const QString& relative) const { return temp.filePath(relative); }

    // Searches the direct items of every menu in the menu bar, not just one menu, and returns the
    // first match. The text must match exactly, including the dots in "Add Font Folder...".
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
        // No such row. Callers check for x() >= 0 before using the point.
        return {-1, -1};
    }

    ColumnBrowserView* browser() const { return window->findChild<ColumnBrowserView*>(); }

    // The row of the browser's column at level showing name, in the column's viewport.
    QRect rowNamed(int level, const QString& name) const
    {
        const QList<SingleColumnView*> columns = browser()->columnArea()->columns();
        // A deeper column exists only once a folder has been opened, so a test polling for it gets
        // an empty rectangle until then instead of an index out of range.
        if (level >= columns.size())
            return {};
        SingleColumnView* column = columns.at(level);
        for (int r = 0; r < column->model()->rowCount(); ++r) {
            const QModelIndex index = column->model()->index(r, 0);
            if (index.data(Qt::DisplayRole).toString() == name)
                return column->visualRect(index);
        }
        return {};
    }
    // The level is not checked here, so call this only after rowNamed() has found a row in that
    // column.
    QWidget* columnViewport(int level) const { return browser()->columnArea()->columns().at(level)->viewport(); }

    int entriesForOthers() const
    {
        int count = 0;
        // QDir::System also lists links whose target is gone. A folder that does not exist yet
        // simply yields nothing, so the count is 0 before the first activation.
        QDirIterator it(path(QStringLiteral("data/fonts")), QDir::Files | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            count += FontNode::hasFontExtension(it.next()) ? 1 : 0;
        return count;
    }

    bool idle() const
    {
        // Runs the event loop while waiting and returns at once if nothing is going on, so the
        // work must already have been started. False means it was still busy after 30 seconds.
        return QTest::qWaitFor([&] { return !state->isIndexing() && !state->isProcessing(); }, 30000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Text formatted with the default locale must not depend on the machine's settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        for (const QString& font : {TestFonts::dejaVuSans(), TestFonts::dejaVuSerif()}) {
            // A skip in initTestCase() skips the other slots too.
            if (!TestFonts::available(font))
                QSKIP(qPrintable(QStringLiteral("missing test font ") + font));
        }
        QVERIFY(temp.isValid());
        QDir().mkpath(path(QStringLiteral("Library/Grotesque")));
        QDir().mkpath(path(QStringLiteral("Library/Old Style")));
        // The copies get file names unlike their font families, so a row's name and the family
        // read from the file can't be confused: Grotesque-Regular.ttf must preview as DejaVu Sans.
        QVERIFY(!TestFonts::copyInto(TestFonts::dejaVuSans(), path(QStringLiteral("Library/Grotesque")), QStringLiteral("Grotesque-Regular.ttf")).isEmpty());
        QVERIFY(!TestFonts::copyInto(TestFonts::dejaVuSerif(), path(QStringLiteral("Library/Old Style")), QStringLiteral("OldStyle-Regular.ttf")).isEmpty());

        auto settings = std::make_shared<QSettings>(path(QStringLiteral("settings.ini")), QSettings::IniFormat);
        auto persistence = std::make_shared<PersistenceService>(path(QStringLiteral("store")), settings);
        // The same folder that entriesForOthers() counts in.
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
        // Must come before trigger(), which returns only after the panel has closed; the answer
        // comes from a timer that fires inside the panel's own event loop.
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

    void browseToAFontPreviewItAndActivateIt()
    {
        // The browser may not exist at the first tries, so it is tested before rowNamed() uses it.
        QTRY_VERIFY(browser() && !rowNamed(0, QStringLiteral("Grotesque")).isEmpty());
        QTest::mouseClick(columnViewport(0), Qt::LeftButton, {}, rowNamed(0, QStringLiteral("Grotesque")).center());
        QTRY_VERIFY(!rowNamed(1, QStringLiteral("Grotesque-Regular.ttf")).isEmpty());
        const QRect fontRow = rowNamed(1, QStringLiteral("Grotesque-Regular.ttf"));
        QTest::mouseClick(columnViewport(1), Qt::LeftButton, {}, fontRow.center());
        const QString font = path(QStringLiteral("Library/Grotesque/Grotesque-Regular.ttf"));
        QCOMPARE(state->selectedFont()->id(), font);

        // The preview reads the file and shows its family.
        FontPreviewView* preview = nullptr;
        // The assignment is part of the condition, so each try looks again and the last one leaves
        // the pointer for the checks below.
        QTRY_VERIFY((preview = window->findChild<FontPreviewView*>()) != nullptr);
        QTRY_VERIFY(preview->metadata().has_value());
        QCOMPARE(preview->metadata()->familyName, QStringLiteral("DejaVu Sans"));

        // The row's own button activates the font for every application.
        QCOMPARE(entriesForOthers(), 0);
        // The button's rectangle is computed from the row's, so this clicks inside the same row
        // that was selected above.
        QTest::mouseClick(columnViewport(1), Qt::LeftButton, {}, FontNodeRowPainter::buttonRect(fontRow).center());
        QVERIFY(idle());
        QVERIFY(state->activatedFonts().contains(font));
        QCOMPARE(entriesForOthers(), 1);
    }

    void searchForAFolderAndOpenTheHit()
    {
        QLineEdit* field = window->searchField()->lineEdit();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("old"));
        // Checked without waiting: the pane switches while the keys are handled, and only the
        // folder search may take longer.
        QCOMPARE(window->detailArea()->currentPane(), DetailPane::searchResults);
        QTRY_VERIFY(!state->isSearchingFolders());
        SearchResultListView* hits = window->findChild<SearchResultsView*>()->resultList();
        // Only the folder "Old Style" counts as a hit, although OldStyle-Regular.ttf inside it
        // contains the same letters.
        QCOMPARE(hits->model()->rowCount(), 1);
        QTRY_VERIFY(hits->isVisible());
        const QRect row = hits->visualRect(hits->model()->index(0, 0));
        // The row's text, away from its activation button.
        QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), row.center().y()));
        QTRY_COMPARE(window->detailArea()->currentPane(), DetailPane::browser);
        // Opening a hit ends the search: the field is emptied, the source is selected in the
        // sidebar and the path ends at the folder.
        QCOMPARE(field->text(), QString());
        QCOMPARE(state->sidebarSelection(), SidebarItem::source(state->sources().first().id));
        QCOMPARE(state->navigationPath().last().name(), QStringLiteral("Old Style"));
    }

    void makeACollectionAndDropAFontOnIt()
    {
        QTest::mouseClick(sidebar()->collectionsHeader()->button(), Qt::LeftButton);
        QCOMPARE(window->detailArea()->currentPane(), DetailPane::collection);
        RenameField* rename = nullptr;
        // The new collection opens its name for editing by itself. The keys below go to this
        // field, so it must have the focus first.
        QTRY_VERIFY((rename = sidebar()->findChild<RenameField*>()) && rename->hasFocus());
        QTest::keyClicks(rename, QStringLiteral("Headings"));
        QTest::keyClick(rename, Qt::Key_Return);
        QTRY_COMPARE(state->collections().first().name, QStringLiteral("Headings"));

        const QString font = path(QStringLiteral("Library/Grotesque/Grotesque-Regular.ttf"));
        // The drop carries the font's path as plain text, and the path is what the collection
        // stores as its member.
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

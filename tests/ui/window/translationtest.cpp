// SPDX-License-Identifier: GPL-3.0-or-later
// Every text a user reads goes through tr(): with the pseudo-translation made from the
// build's template loaded, each scene of the window is searched for a text that is
// neither translated nor the user's own data (folder, file and collection names, the
// names inside a font file).
//
// A new pane is covered by adding a row to scenes_data(): a name and the steps that
// bring the window to the pane. The check then reads what the user can see and hear
// in the whole window: labels, buttons, tooltips, placeholders, accessible names, the
// string roles of the first rows of every visible item view, the context menu of each
// view's first rows, and the menu bar. Texts a pane builds from pieces must be one tr()
// with %1 placeholders, or the pieces will be found untranslated.
#include "windowfixture.h"

#include "index/facereader.h"
#include "services/fontmetadata.h"
#include "testfonts.h"
#include "ui/kit/inputfield.h"
#include "ui/window/detailarea.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTranslator>

namespace {

const QString open = QStringLiteral("\u27e6");
const QString close = QStringLiteral("\u27e7");

class Checker
{
public:
    explicit Checker(QStringList data)
        : m_data(std::move(data))
    {
        // Longest first, so that a name inside a longer one is not removed first.
        std::sort(m_data.begin(), m_data.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    }

    // Records text unless every letter in it is translated or data.
    void check(const QString& text, const QString& where)
    {
        // An OpenType feature tag ("liga") is the font's own name for a feature.
        static const QRegularExpression featureTag(QStringLiteral("^[a-z]{3}[a-z0-9]$"));
        if (featureTag.match(text).hasMatch())
            return;
        QString rest = text;
        // Translated pieces, then the user's data, then mnemonics and placeholders.
        // Innermost first: a translated text may hold others ("%1 across %2").
        for (qsizetype end = rest.indexOf(close); end >= 0; end = rest.indexOf(close)) {
            const qsizetype begin = rest.lastIndexOf(open, end);
            if (begin < 0)
                break;
            rest.remove(begin, end + close.size() - begin);
        }
        for (const QString& piece : m_data)
            rest.replace(piece, QStringLiteral(" "));
        if (std::any_of(rest.cbegin(), rest.cend(), [](QChar c) { return c.isLetter(); }))
            m_found.insert(where + QStringLiteral(": \"") + text + u'"');
    }

    void checkWidget(QWidget* widget)
    {
        const QString where = QString::fromLatin1(widget->metaObject()->className());
        check(widget->toolTip(), where + QStringLiteral(" tooltip"));
        check(widget->accessibleName(), where + QStringLiteral(" accessible name"));
        check(widget->accessibleDescription(), where + QStringLiteral(" accessible description"));
        check(widget->windowTitle(), where + QStringLiteral(" title"));
        if (auto* label = qobject_cast<QLabel*>(widget))
            check(label->text(), where);
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            check(button->text(), where);
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            check(edit->placeholderText(), where + QStringLiteral(" placeholder"));
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model())
            checkModel(view->model(), view->rootIndex(), where);
    }

    void checkModel(const QAbstractItemModel* model, const QModelIndex& root, const QString& where)
    {
        QList<int> roles{Qt::DisplayRole, Qt::ToolTipRole, Qt::AccessibleTextRole, Qt::AccessibleDescriptionRole};
        roles += model->roleNames().keys();
        for (int row = 0; row < qMin(model->rowCount(root), 20); ++row) {
            const QModelIndex index = model->index(row, 0, root);
            for (const int role : std::as_const(roles)) {
                const QVariant value = index.data(role);
                if (value.typeId() == QMetaType::QString)
                    check(value.toString(), where + QStringLiteral(" row %1 role %2").arg(row).arg(role));
            }
        }
    }

    void checkMenu(const QMenu* menu, const QString& where)
    {
        check(menu->title(), where);
        for (const QAction* action : menu->actions()) {
            check(action->text(), where + QStringLiteral(" item"));
            check(action->toolTip(), where + QStringLiteral(" item tooltip"));
            if (action->menu())
                checkMenu(action->menu(), where + QStringLiteral(" > ") + action->text());
        }
    }

    // What the window shows, and the context menus of each item view's first rows.
    void checkWindow(QWidget* window)
    {
        const QList<QWidget*> widgets = window->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            if (widget->isVisibleTo(window))
                checkWidget(widget);
        }
        if (auto* main = qobject_cast<QMainWindow*>(window)) {
            for (const QAction* action : main->menuBar()->actions()) {
                if (action->menu())
                    checkMenu(action->menu(), QStringLiteral("menu bar"));
            }
        }
        for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
            if (!view->isVisibleTo(window) || !view->model() || view->model()->rowCount(view->rootIndex()) == 0)
                continue;
            // The first rows, so that each kind of row a list starts with (a header, a
            // source, a collection) has its menu read.
            for (int row = 0; row < qMin(view->model()->rowCount(view->rootIndex()), 6); ++row) {
                const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
                const QPoint at = view->visualRect(index).center();
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
                QApplication::sendEvent(view->viewport(), &event);
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) {
                        checkMenu(menu, QStringLiteral("context menu of ")
                                            + QString::fromLatin1(view->metaObject()->className()));
                        menu->close();
                    }
                }
            }
        }
    }

    QStringList found() const
    {
        QStringList list(m_found.cbegin(), m_found.cend());
        list.sort();
        return list;
    }

private:
    QStringList m_data;
    QSet<QString> m_found;
};

// A library with a folder of real fonts, a second source, a collection of both kinds
// of member, in an open window.
struct Library : WindowFixture
{
    QString font;

    Library()
    {
        font = copyFont(TestFonts::dejaVuSans(), QStringLiteral("Sans/Grotesk/DejaVuSans.ttf"));
        copyFont(TestFonts::dejaVuSerif(), QStringLiteral("Serif/Slab/DejaVuSerif.ttf"));
        openWindow();
        QVERIFY(addSourceAndWait(folder(QStringLiteral("Sans"))));
        QVERIFY(addSourceAndWait(folder(QStringLiteral("Serif"))));
        state->createCollection(QStringLiteral("Picks"));
        const QUuid picks = state->collections().first().id;
        state->addToCollection(picks, node(QStringLiteral("Sans/Grotesk/DejaVuSans.ttf")));
        state->addToCollection(picks, node(QStringLiteral("Serif/Slab"), true));
        state->setSidebarSelection(SidebarItem::source(state->sources().first().id));
        QVERIFY(waitUntilIdle());
    }

    // The names the user gave or the files hold.
    QStringList data() const
    {
        QStringList names{fontsRoot(), QStringLiteral("Sans"), QStringLiteral("Serif"), QStringLiteral("Grotesk"),
                          QStringLiteral("Slab"), QStringLiteral("Zqa"), QStringLiteral("Zqb"), QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSerif.ttf"),
                          QStringLiteral("Picks"), QStringLiteral("Grot"), QStringLiteral("nothing like it")};
        for (const QString& path : {TestFonts::dejaVuSans(), TestFonts::dejaVuSerif()}) {
            // The health panes name installed files and the fonts' version strings.
            names << path;
            for (const FaceRecord& face : FaceReader::read(path).faces)
                names << face.version;
            if (const auto metadata = FontMetadata::load(QUrl::fromLocalFile(path))) {
                // The size's unit is the locale's, which Qt translates itself.
                names << metadata->postScriptName << metadata->familyName << metadata->styleName
                      << metadata->fullName << metadata->fileSize;
            }
        }
        // The preview's sample texts are the user's own (a stored preference) or the
        // alphabets, not language.
        names << state->previewText() << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
              << QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        names.removeAll(QString());
        return names;
    }
};

using Scene = std::function<void(Library&)>;

} // namespace

Q_DECLARE_METATYPE(Scene)

class TranslationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_translator.load(QStringLiteral(QUILLERY_PSEUDO_QM)));
        QVERIFY(QCoreApplication::installTranslator(&m_translator));
    }

    void scenes_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<bool>("busy"); // the scene leaves a batch running, held
        QTest::newRow("browser and font preview") << Scene([](Library& f) {
            const FontNode grotesk = f.node(QStringLiteral("Sans/Grotesk"), true);
            f.state->selectNode(grotesk, 0);
            f.state->selectNode(f.node(QStringLiteral("Sans/Grotesk/DejaVuSans.ttf")), 1);
        }) << false;
        QTest::newRow("collection") << Scene([](Library& f) {
            f.state->setSidebarSelection(SidebarItem::collection(f.state->collections().first().id));
        }) << false;
        QTest::newRow("smart collection") << Scene([](Library& f) {
            FaceQuery query;
            query.text = QStringLiteral("dejavu");
            const QUuid id = f.state->createSmartCollection(QStringLiteral("Grotesk"), query);
            QTRY_VERIFY(f.state->hasSmartCollectionMembers(id));
        }) << false;
        QTest::newRow("smart collection without members") << Scene([](Library& f) {
            FaceQuery query;
            query.text = QStringLiteral("nothing like it");
            const QUuid id = f.state->createSmartCollection(QStringLiteral("Slab"), query);
            QTRY_VERIFY(f.state->hasSmartCollectionMembers(id));
        }) << false;
        QTest::newRow("search results") << Scene([](Library& f) {
            QTest::keyClicks(f.window->searchField()->lineEdit(), QStringLiteral("Grot"));
            QTRY_VERIFY(!f.state->isSearchingFolders());
        }) << false;
        QTest::newRow("search without hits") << Scene([](Library& f) {
            QTest::keyClicks(f.window->searchField()->lineEdit(), QStringLiteral("nothing like it"));
            QTRY_VERIFY(!f.state->isSearchingFolders());
        }) << false;
        QTest::newRow("font search with filters") << Scene([](Library& f) {
            QTRY_VERIFY_WITH_TIMEOUT(f.state->faceIndexProgress().faces > 0 && !f.state->faceIndexProgress().updating, 30000);
            f.state->setFontSearchOpen(true);
            FontSearchFilters filters;
            filters.languages = {QStringLiteral("ru")};
            filters.minWeight = 400;
            filters.maxWeight = 700;
            filters.italic = false;
            filters.contains = QStringLiteral("\u0436");
            f.state->setFontSearchFilters(filters);
            QTRY_VERIFY(!f.state->isSearchingFonts() && f.state->fontSearchFaceCount() >= 0);
            QVERIFY(!f.state->fontSearchResults().families.isEmpty());
        }) << false;
        QTest::newRow("welcome") << Scene([](Library& f) {
            const QList<FolderSource> sources = f.state->sources();
            for (const FolderSource& source : sources) {
                f.state->removeSource(source);
                QVERIFY(f.waitUntilIdle());
            }
            f.state->deleteCollection(f.state->collections().first());
        }) << false;
        // A copy of a font that is in the library already, the same font with other bytes,
        // and an active font the system has too: something in each health list.
        const auto planted = [](Library& f) {
            f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("Sans/Zqa/DejaVuSans.ttf"));
            const QString version = f.copyFont(TestFonts::dejaVuSerif(), QStringLiteral("Serif/Zqb/DejaVuSerif.ttf"));
            QFile file(version);
            QVERIFY(file.open(QIODevice::Append));
            file.write(QByteArray(64, '\0'));
            file.close();
            f.state->toggleActivation(f.node(QStringLiteral("Sans/Grotesk/DejaVuSans.ttf")));
            QVERIFY(f.waitUntilIdle());
            QVERIFY(f.refreshAndWait());
            QTRY_VERIFY_WITH_TIMEOUT(!f.state->libraryHealth().duplicates.isEmpty()
                                         && !f.state->libraryHealth().versions.isEmpty()
                                         && !f.state->libraryHealth().conflicts.isEmpty(),
                                     20000);
        };
        for (const auto& [name, kind] : {std::pair{"duplicates", SidebarItem::Kind::duplicates},
                                         std::pair{"versions", SidebarItem::Kind::versions},
                                         std::pair{"conflicts", SidebarItem::Kind::conflicts}}) {
            QTest::newRow(name) << Scene([planted, kind](Library& f) {
                planted(f);
                if (QTest::currentTestFailed())
                    return;
                f.state->setSidebarSelection(SidebarItem::health(kind));
            }) << false;
        }
        QTest::newRow("activation in progress") << Scene([](Library& f) {
            f.activation->hold();
            f.state->toggleActivation(f.node(QStringLiteral("Sans/Grotesk"), true));
            QVERIFY(f.state->isProcessing());
        }) << true;
    }
    void scenes()
    {
        QFETCH(Scene, scene);
        QFETCH(bool, busy);
        Library f;
        const auto releaseBatch = qScopeGuard([&] {
            if (busy)
                f.activation->release();
        });
        scene(f);
        if (QTest::currentTestFailed())
            return;
        if (!busy)
            QVERIFY(f.waitUntilIdle());
        // Panes fill in as their data arrives (the preview loads its font off the GUI
        // thread): look again until nothing is found or the time is up.
        Checker checker(f.data());
        QTest::qWaitFor([&] {
            checker = Checker(f.data());
            checker.checkWindow(f.window.get());
            return checker.found().isEmpty();
        }, QuilleryTest::waitMs);
        if (busy) {
            f.activation->release();
            busy = false;
            QVERIFY(f.waitUntilIdle());
        }
        for (const QString& text : checker.found())
            qWarning().noquote() << "untranslated:" << text;
        QVERIFY2(checker.found().isEmpty(), "texts left untranslated, listed above");
    }

private:
    QTranslator m_translator;
};

QUILLERY_WINDOW_TEST_MAIN(TranslationTest)
#include "translationtest.moc"

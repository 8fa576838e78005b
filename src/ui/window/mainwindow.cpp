// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/mainwindow.h"

#include "persistence/persistenceservice.h"
#include "model/fileurl.h"
#include "state/appstate.h"
#include "ui/kit/filedrop.h"
#include "ui/kit/icons.h"
#include "ui/kit/inputfield.h"
#include "ui/menus/menuactionhandler.h"
#include "ui/sidebar/sourcelistview.h"
#include "ui/window/detailarea.h"
#include "ui/window/dividersplitter.h"
#include "ui/window/mainmenus.h"
#include "ui/window/panes.h"
#include "ui/window/processingoverlay.h"
#include "ui/search/searchresultsview.h"
#include "ui/window/searchbinding.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString geometryKey = QStringLiteral("window/geometry");
const QString splitterKey = QStringLiteral("window/splitter");
constexpr int saveDelayMilliseconds = 500;
constexpr qreal searchTextPixelSize = 13;

// The local folders among dropped URLs; anything else in the drop is ignored.
QList<QUrl> droppedFolders(const QMimeData* mime)
{
    QList<QUrl> folders;
    if (!mime || !mime->hasUrls())
        return folders;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir())
            folders.append(url);
    }
    return folders;
}

} // namespace

MainWindow::MainWindow(AppState& state, QWidget* parent)
    : QMainWindow(parent)
    , state(state)
    , menus(new MenuActionHandler(this))
    , binding(new SearchBinding(state, this))
    , split(new DividerSplitter(Qt::Horizontal, this))
    , side(new QWidget(split))
    , detail(new DetailArea(state, *menus, split))
    , overlay(nullptr)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QString());
    setMinimumSize(minimumWindowSize);
    setAcceptDrops(true);

    // The menu command opens the new collection's name for editing, as the sidebar's "+"
    // does, so the user can type its name at once.
    menuBar()->addMenu(MainMenus::buildFileMenu(this, state, [this] {
        if (auto* list = side->findChild<SourceListView*>())
            list->startNewCollection();
        else
            this->state.createCollection(tr("New Collection"));
    }));
    QMenu* edit = MainMenus::buildEditMenu(this, state);
    menuBar()->addMenu(edit);
    // The font search with an empty field: every face of the library, to be narrowed
    // by the filters.
    edit->addSeparator();
    QAction* findFonts = edit->addAction(tr("Find Fonts\u2026"));
    findFonts->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    connect(findFonts, &QAction::triggered, this, [this] {
        this->state.setFontSearchOpen(true);
        search->lineEdit()->setFocus(Qt::ShortcutFocusReason);
    });
    buildToolbar();

    // The sidebar keeps its width range whatever the pane inside asks for, and neither
    // side can be collapsed by dragging the divider.
    side->setObjectName(QStringLiteral("sidebarColumn"));
    side->setMinimumWidth(sidebarMinimumWidth);
    side->setMaximumWidth(sidebarMaximumWidth);
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    QWidget* sources = Panes::createSidebar(state, *menus, side);
    sideColumn->addWidget(sources);
    split->setObjectName(QStringLiteral("mainSplitter"));
    split->setChildrenCollapsible(false);
    split->setCollapsible(0, false);
    split->setCollapsible(1, false);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({sidebarIdealWidth, defaultSize.width() - sidebarIdealWidth - split->handleWidth()});
    setCentralWidget(split);

    overlay = new ProcessingOverlay(state, this);

    // The keyboard starts in the sidebar; Tab goes from the search field to the sidebar
    // and on into the detail area.
    QWidget::setTabOrder(search->lineEdit(), sources);
    QWidget::setTabOrder(sources, detail);
    sources->setFocus(Qt::OtherFocusReason);

    saveTimer.setSingleShot(true);
    saveTimer.setInterval(saveDelayMilliseconds);
    connect(&saveTimer, &QTimer::timeout, this, &MainWindow::saveLayout);
    connect(split, &QSplitter::splitterMoved, &saveTimer, qOverload<>(&QTimer::start));
    restoreLayout();
}

MainWindow::~MainWindow()
{
    // The panes hold on to the menu handler, which as the first child would otherwise
    // go before them.
    delete split;
}

void MainWindow::buildToolbar()
{
    auto* toolbar = addToolBar(tr("Search"));
    toolbar->setObjectName(QStringLiteral("mainToolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->toggleViewAction()->setEnabled(false);
    toolbar->toggleViewAction()->setVisible(false);
    // The detail area draws its own divider right below; the style's toolbar edge would
    // double it.
    toolbar->setStyleSheet(QStringLiteral("QToolBar { border: none; }"));
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);

    search = new InputField(Icons::Symbol::magnifier, tr("Search\u2026"), toolbar);
    search->setObjectName(QStringLiteral("searchField"));
    search->setAccessibleName(tr("Search folders and fonts"));
    search->setFixedWidth(searchFieldWidth);
    search->setTextPixelSize(searchTextPixelSize);
    toolbar->addWidget(search);

    connect(search, &InputField::textEdited, binding, &SearchBinding::setDraft);
    connect(search, &InputField::cleared, binding, &SearchBinding::clear);
    connect(binding, &SearchBinding::draftChanged, search, [this](const QString& draft) {
        if (search->text() != draft)
            search->setText(draft);
    });

    // Down goes from the field into the results.
    auto* down = new QShortcut(QKeySequence(Qt::Key_Down), search->lineEdit(), nullptr, nullptr, Qt::WidgetShortcut);
    connect(down, &QShortcut::activated, this, [this] {
        if (auto* results = detail->findChild<SearchResultsView*>())
            results->focusResults();
    });

    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        search->lineEdit()->setFocus(Qt::ShortcutFocusReason);
        search->lineEdit()->selectAll();
    });
}

void MainWindow::bringToFront()
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first call loads anything; showing the window again changes nothing.
    state.loadPersistedState();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    saveTimer.stop();
    saveLayout();
    QMainWindow::closeEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!restoring && isVisible())
        saveTimer.start();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (!restoring && isVisible())
        saveTimer.start();
}

void MainWindow::restoreLayout()
{
    restoring = true;
    QSettings& settings = state.persistenceService().defaults();
    if (!restoreGeometry(settings.value(geometryKey).toByteArray())) {
        QSize size = defaultSize;
        // A screen smaller than the default gets a window that fits it.
        if (const QScreen* screen = this->screen())
            size = size.boundedTo(screen->availableSize()).expandedTo(minimumWindowSize);
        resize(size);
    }
    split->restoreState(settings.value(splitterKey).toByteArray());
    restoring = false;
}

void MainWindow::saveLayout()
{
    QSettings& settings = state.persistenceService().defaults();
    settings.setValue(geometryKey, saveGeometry());
    settings.setValue(splitterKey, split->saveState());
    settings.sync();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drops from other applications: rows dragged inside the window carry paths for
    // collections, not new sources. With sources, fonts can be copied into one of them.
    if (event->source())
        return;
    if (!droppedFolders(event->mimeData()).isEmpty()
        || (!state.sources().isEmpty() && !FileDrop::externalPaths(event).isEmpty()))
        FileDrop::accept(event, false);
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (event->source())
        return;
    const QList<QUrl> folders = droppedFolders(event->mimeData());
    const QStringList paths = FileDrop::externalPaths(event);
    if (state.sources().isEmpty()) {
        for (const QUrl& folder : folders)
            state.addSource(folder);
        if (!folders.isEmpty())
            event->acceptProposedAction();
        return;
    }
    if (paths.isEmpty())
        return;
    FileDrop::accept(event, true);
    // Which source the drop is for is asked in a menu at the pointer.
    QMenu* menu = dropMenu(paths, folders, FileDrop::wantsMove(event));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(event->position().toPoint()));
}

QMenu* MainWindow::dropMenu(const QStringList& paths, const QList<QUrl>& folders, bool move)
{
    auto* menu = new QMenu(this);
    menu->setAccessibleName(tr("Dropped fonts"));
    for (const FolderSource& source : state.sources()) {
        const QString text = move ? tr("Move into %1").arg(source.name) : tr("Copy into %1").arg(source.name);
        QAction* action = menu->addAction(text);
        const QString folder = FileUrl::normalized(source.path);
        connect(action, &QAction::triggered, this, [this, paths, folder, move] { state.dropFiles(paths, folder, move); });
    }
    if (!folders.isEmpty()) {
        menu->addSeparator();
        QAction* add = menu->addAction(folders.size() == 1 ? tr("Add as Source") : tr("Add as Sources"));
        connect(add, &QAction::triggered, this, [this, folders] {
            for (const QUrl& folder : folders)
                state.addSource(folder);
        });
    }
    return menu;
}

QMenu* MainWindow::createPopupMenu()
{
    return nullptr;
}

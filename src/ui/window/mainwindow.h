// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <QUrl>

class AppState;
class DetailArea;
class InputField;
class MenuActionHandler;
class ProcessingOverlay;
class QMenu;
class QSplitter;
class SearchBinding;

// The one window: a toolbar with the search field, the sidebar and the detail area side
// by side, and the processing overlay over all of it. The window title stays empty, so
// the window manager shows the application's display name.
//
// When first shown it asks the state to load the stored library (later showings load
// nothing). Its size and the sidebar's width are kept in the state's settings store and
// come back at the next start. Folders dropped on it from a file manager become sources.
// Closing it ends the application.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(AppState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    static constexpr QSize defaultSize{1100, 650};
    static constexpr QSize minimumWindowSize{900, 500};
    static constexpr int sidebarMinimumWidth = 180;
    static constexpr int sidebarIdealWidth = 200;
    static constexpr int sidebarMaximumWidth = 260;
    static constexpr int searchFieldWidth = 400;

    InputField* searchField() const { return search; }
    QSplitter* splitter() const { return split; }
    QWidget* sidebar() const { return side; }
    DetailArea* detailArea() const { return detail; }
    ProcessingOverlay* processingOverlay() const { return overlay; }

    // Shows the window in front of the others, restored if it was minimised, and asks for
    // the keyboard: what a second start of the application does.
    void bringToFront();

    // No menu to hide the toolbar.
    QMenu* createPopupMenu() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

public:
    // The menu a drop of files from a file manager elsewhere on the window opens: copy
    // (or move) them into one of the sources, or add the dropped folders as sources.
    QMenu* dropMenu(const QStringList& paths, const QList<QUrl>& folders, bool move);

protected:

private:
    void buildToolbar();
    void restoreLayout();
    void saveLayout();

    AppState& state;
    // The one target of every context menu's items, shared by all panes.
    MenuActionHandler* menus;
    SearchBinding* binding;
    InputField* search = nullptr;
    QSplitter* split;
    QWidget* side;
    DetailArea* detail;
    ProcessingOverlay* overlay;
    QTimer saveTimer;
    bool restoring = false;
};

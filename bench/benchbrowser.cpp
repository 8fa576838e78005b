// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-bench-browser N: opens a folder of N empty font files in the column browser
// and compares it with a bare list view over the same names, laid out and painted in
// the same run (and with a bare list of uniform item sizes, the stricter floor); then
// scrolls the open column page by page and measures the memory the column added.
// Selecting: Ctrl+A in the open column, and a selection of 1,000 font rows activated
// against the same fonts activated through their folder.
#include "benchstate.h"
#include "benchsupport.h"

#include "scanning/filesystemservice.h"
#include "state/appstate.h"
#include "ui/browser/columnarea.h"
#include "ui/browser/columnbrowserview.h"
#include "ui/browser/columnmodel.h"
#include "ui/browser/singlecolumnview.h"
#include "ui/menus/menuactionhandler.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <QCoroTask>

#include <cstdio>

namespace {

// Counts paint events of one widget.
class PaintCounter final : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

bool makeFolder(const QString& folder, int fonts)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < fonts; ++i) {
        QFile file(folder + QStringLiteral("/Font-%1.otf").arg(i, 6, 10, QChar(u'0')));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

// Runs the event loop until the list has been painted and laid out to its last row:
// the scroll bar reaches as far as all rows of the height of the first one, counted in
// rows or in pixels as the list scrolls.
bool waitUntilShown(QListView* list, const PaintCounter& counter, int rows)
{
    const auto done = [&] {
        const QModelIndex first = list->model() ? list->model()->index(0, 0) : QModelIndex();
        if (counter.paints == 0 || !first.isValid())
            return false;
        const int rowHeight = list->visualRect(first).height();
        const int visibleRows = list->viewport()->height() / qMax(1, rowHeight);
        const qint64 reach = list->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                                 ? rows - visibleRows - 1
                                 : qint64(rowHeight) * rows - list->viewport()->height();
        return list->verticalScrollBar()->maximum() >= reach;
    };
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (guard.elapsed() > 600000)
            return false;
    }
    return true;
}

double ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    if (count <= 0) {
        std::fprintf(stderr, "usage: quillery-bench-browser N\n");
        return 2;
    }
    QTemporaryDir temp;
    // The face index the state keeps of these fonts goes to this run's folder, not the
    // user's cache.
    Bench::useHomeIn(temp.path());
    const QString root = temp.filePath(QStringLiteral("fonts"));
    const QString big = root + QStringLiteral("/Big");
    const QString thousand = root + QStringLiteral("/Thousand");
    constexpr int selectionRows = 1000;
    if (!makeFolder(big, count) || !makeFolder(thousand, selectionRows)) {
        std::fprintf(stderr, "cannot create the font folder in %s\n", qPrintable(temp.path()));
        return 1;
    }
    const std::unique_ptr<AppState> owned = Bench::scannedState(temp.path(), root);
    if (!owned || owned->cachedColumns().size() != 1 || owned->cachedColumns().first().size() != 2)
        return 1;
    AppState& state = *owned;
    // The face index pass that follows the scan would share the cores with what is timed.
    if (!QTest::qWaitFor([&] { return !state.faceIndexProgress().updating; }, 600000))
        return 1;
    QStringList names;
    for (const FontNode& node : state.fileSystemService()->childrenCache(big).value_or(QList<FontNode>()))
        names << node.name();
    if (names.size() != count)
        return 1;

    MenuActionHandler menus;
    ColumnBrowserView browser(state, menus);
    browser.resize(1200, 800);
    browser.show();
    if (!QTest::qWaitForWindowExposed(&browser))
        return 1;
    QCoreApplication::processEvents();

    // The bare list: the same names, the same size, in a window of its own; then the
    // same with uniform item sizes, which a column also uses, as the stricter floor.
    const auto timeBare = [&](bool uniform) -> double {
        QListView bare;
        bare.setUniformItemSizes(uniform);
        bare.resize(SingleColumnView::columnWidth, 800 - browser.columnArea()->y());
        bare.show();
        if (!QTest::qWaitForWindowExposed(&bare))
            return -1;
        PaintCounter paints;
        bare.viewport()->installEventFilter(&paints);
        QStringListModel model;
        QElapsedTimer timer;
        timer.start();
        model.setStringList(names);
        bare.setModel(&model);
        if (!waitUntilShown(&bare, paints, count))
            return -1;
        return ms(timer);
    };
    const double bareMs = timeBare(false);
    const double uniformBareMs = timeBare(true);
    if (bareMs < 0 || uniformBareMs < 0)
        return 1;

    const qint64 rssBefore = Bench::residentBytes();
    QElapsedTimer timer;
    timer.start();
    state.selectNode(FontNode::fromPath(big, true), 0);
    const QList<SingleColumnView*> columns = browser.columnArea()->columns();
    if (columns.size() != 2)
        return 1;
    SingleColumnView* column = columns.at(1);
    PaintCounter columnPaints;
    column->viewport()->installEventFilter(&columnPaints);
    if (!waitUntilShown(column, columnPaints, count))
        return 1;
    const double openMs = ms(timer);
    const qint64 rssAfter = Bench::residentBytes();

    QList<double> frames;
    QScrollBar* bar = column->verticalScrollBar();
    for (int page = 0; page < 50; ++page) {
        timer.restart();
        bar->setValue(bar->value() + bar->pageStep());
        column->viewport()->repaint();
        frames.append(ms(timer));
    }

    // What a screen reader reads: every row's accessible name, as the platform bridge
    // asks the list for them one by one.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(column);
    const int readRows = int(qMin<qint64>(count, 5000));
    timer.restart();
    qsizetype spoken = 0;
    for (int row = 0; row < readRows; ++row) {
        if (QAccessibleInterface* cell = list ? list->child(row) : nullptr) {
            spoken += cell->text(QAccessible::Name).size() + cell->text(QAccessible::Description).size();
            spoken += cell->state().selected + cell->rect().width() * 0 + int(cell->role()) * 0;
        }
    }
    const double readUsPerRow = ms(timer) * 1000.0 / readRows;
    if (spoken == 0)
        return 1;

    // Ctrl+A in the open column, made the active one by selecting its first row, until
    // the column has painted the selection.
    if (!state.cachedColumns().at(1).isEmpty())
        state.selectNode(state.cachedColumns().at(1).first(), 1);
    QCoreApplication::processEvents();
    QList<double> selectAll;
    for (int run = 0; run < 5; ++run) {
        state.selectNode(state.cachedColumns().at(1).at(run + 1), 1);
        QCoreApplication::processEvents();
        timer.restart();
        QTest::keyClick(&browser, Qt::Key_A, Qt::ControlModifier);
        column->viewport()->repaint();
        selectAll.append(ms(timer));
        if (column->selectedNodes().size() != count)
            return 1;
    }

    // The same 1,000 fonts activated as a selection of their rows and through their
    // folder, in turns, each deactivated again before the next.
    const FontNode thousandNode = FontNode::fromPath(thousand, true);
    state.selectNode(thousandNode, 0);
    QCoreApplication::processEvents();
    SingleColumnView* selectionColumn = browser.columnArea()->columns().value(1);
    if (!selectionColumn || selectionColumn->columnModel()->rowCount() != selectionRows)
        return 1;
    const auto untilIdle = [&] {
        QElapsedTimer guard;
        guard.start();
        while (state.isProcessing() && guard.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return !state.isProcessing();
    };
    // Each batch leaves checks of its own on the thread pool (what other programs see of
    // the fonts); the next one is timed once they are done.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    };
    QList<double> viaSelection;
    QList<double> viaFolder;
    // The first turn warms up (the preview of the row clicked, the pool's threads) and
    // is not counted.
    for (int run = 0; run < 10; ++run) {
        state.selectNode(state.cachedColumns().at(1).first(), 1);
        QCoreApplication::processEvents();
        QTest::keyClick(&browser, Qt::Key_A, Qt::ControlModifier);
        settle();
        timer.restart();
        QTest::keyClick(&browser, Qt::Key_Space);
        if (!untilIdle())
            return 1;
        if (run > 0)
            viaSelection.append(ms(timer));
        if (state.activatedFonts().size() != selectionRows)
            return 1;
        QCoro::waitFor(state.deactivateAllFonts());
        settle();

        timer.restart();
        QCoro::Task<> folder = state.toggleActivation(thousandNode);
        Q_UNUSED(folder);
        if (!untilIdle())
            return 1;
        if (run > 0)
            viaFolder.append(ms(timer));
        if (state.activatedFonts().size() != selectionRows)
            return 1;
        QCoro::waitFor(state.deactivateAllFonts());
    }
    const double activateSelectionRatio = Bench::median(viaSelection) / Bench::median(viaFolder);

    const double rssMbPer100k = double(rssAfter - rssBefore) / (1024.0 * 1024.0) * 100000.0 / count;
    Bench::print("fonts", qint64(count));
    Bench::print("open_ms", openMs, 1);
    Bench::print("bare_ms", bareMs, 1);
    Bench::print("ratio", openMs / bareMs, 2);
    Bench::print("ratio_limit", 1.5, 2);
    Bench::print("uniform_bare_ms", uniformBareMs, 1);
    Bench::print("uniform_ratio", openMs / uniformBareMs, 2);
    Bench::print("scroll_frame_ms", Bench::median(frames), 3);
    Bench::print("scroll_frame_limit_ms", 8.0, 1);
    Bench::print("accessible_name_us_per_row", readUsPerRow, 1);
    Bench::print("accessible_name_limit_us_per_row", 50.0, 1);
    Bench::print("rss_mb_per_100k", rssMbPer100k, 2);
    Bench::print("rss_limit_mb_per_100k", 20.0, 1);
    Bench::print("select_all_ms", Bench::median(selectAll), 2);
    Bench::print("select_all_limit_ms", 50.0, 1);
    Bench::print("activate_selection_ms", Bench::median(viaSelection), 1);
    Bench::print("activate_folder_ms", Bench::median(viaFolder), 1);
    Bench::print("activate_selection_ratio", activateSelectionRatio, 2);
    Bench::print("activate_selection_ratio_limit", 1.2, 2);
    return 0;
}

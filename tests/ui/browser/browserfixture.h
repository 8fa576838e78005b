// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "testappstate.h"

#include "ui/browser/columnarea.h"
#include "ui/browser/columnbrowserview.h"
#include "ui/browser/columnmodel.h"
#include "ui/browser/fontnoderowpainter.h"
#include "ui/browser/singlecolumnview.h"
#include "ui/menus/menuactionhandler.h"

#include <QTest>

// A browser (made by start()) on a state with the source fonts/ holding A/a1.ttf, A/Deep/d.ttf, B/b.otf and
// top.ttf (column 0 is therefore A, B, top.ttf), shown in a window.
struct BrowserFixture
{
    TestAppState f;
    MenuActionHandler menus;
    std::unique_ptr<ColumnBrowserView> browser;

    BrowserFixture()
    {
        f.touch(QStringLiteral("A/a1.ttf"));
        f.touch(QStringLiteral("A/Deep/d.ttf"));
        f.touch(QStringLiteral("B/b.otf"));
        f.touch(QStringLiteral("top.ttf"));
    }

    // Adds the source and waits for its scan.
    bool scan() { return f.addSourceAndWait(f.fontsRoot()); }

    // Scans and shows the browser.
    bool start(int width = 1000)
    {
        if (!scan())
            return false;
        browser = std::make_unique<ColumnBrowserView>(*f.state, menus);
        browser->resize(width, 400);
        browser->show();
        return QTest::qWaitForWindowExposed(browser.get());
    }

    AppState& state() { return *f.state; }
    QList<SingleColumnView*> columns() const { return browser->columnArea()->columns(); }

    // The middle of a row's name, or of its activation button.
    QPoint rowPoint(SingleColumnView* column, int row, bool onButton = false) const
    {
        const QRect rect = column->visualRect(column->model()->index(row, 0));
        return onButton ? FontNodeRowPainter::buttonRect(rect).center()
                        : FontNodeRowPainter::nameRect(rect, false).center();
    }
    void click(SingleColumnView* column, int row, bool onButton = false)
    {
        QTest::mouseClick(column->viewport(), Qt::LeftButton, {}, rowPoint(column, row, onButton));
    }

    QStringList pathNames() const
    {
        QStringList names;
        for (const FontNode& node : f.state->navigationPath())
            names << node.name();
        return names;
    }
};

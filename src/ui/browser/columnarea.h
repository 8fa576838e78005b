// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/fontnode.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <functional>

class AppState;
class Divider;
class MenuActionHandler;
class QHBoxLayout;
class QVariantAnimation;
class SingleColumnView;

// The horizontally scrolling row of the browser: one SingleColumnView per column of
// the state's cachedColumns, each followed by a divider, and the preview pane of the
// selected font after the last one.
//
// apply() brings the row up to date with the state. A column keeps its view (and so
// its scroll position and hover) while its identity stays; a changed identity gets a
// new view. The preview is kept while the same font stays selected.
//
// Horizontal scrolling follows the state: a new column or a new preview is scrolled
// into view at once, its trailing edge at the right (animated, 0.12 s); 0.05 s after
// the number of columns changes, the last column is (or the preview, when one follows
// it, so that the preview's trailing edge stays in view); 0.05 s after the active column
// changes, that column is brought into view without animation, as little as needed.
class ColumnArea final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColumnArea)

public:
    // Makes the preview pane for a font; the area owns what it returns.
    using PreviewFactory = std::function<QWidget*(const FontNode& font, QWidget* parent)>;

    // The preview is this wide by preference and takes whatever room the columns leave.
    // Where the row overflows the view, it narrows, never below minimumPreviewWidth, so
    // that the last column and the preview fit in view together; beyond that the row
    // scrolls.
    static constexpr int preferredPreviewWidth = 480;
    static constexpr int minimumPreviewWidth = 400;

    ColumnArea(AppState& state, MenuActionHandler& menus, QWidget* parent = nullptr);
    ~ColumnArea() override;

    void setPreviewFactory(PreviewFactory factory);
    void apply();
    // apply() on the next turn of the event loop, unless it runs before.
    void scheduleApply();

    QList<SingleColumnView*> columns() const;
    // The preview pane shown after the last column, or null.
    QWidget* previewPane() const { return m_preview; }
    // "preview-<font id>" while a preview is shown, else empty.
    QString previewIdentity() const;
    // Whether a horizontal scroll is still to come: a delayed one not yet run, or an
    // animation still running.
    bool isScrolling() const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Column
    {
        SingleColumnView* view;
        Divider* divider;
    };
    void updateBackground();
    void removeColumnsFrom(int first);
    void updatePreview();
    // Gives the preview its minimum width for the current view width.
    void updatePreviewWidth();
    // Scrolls so that the widget's trailing edge meets the viewport's.
    void scrollToTrailingEdge(QWidget* widget);
    // Scrolls as little as needed to show the widget whole, without animation.
    void scrollIntoView(QWidget* widget);
    void layOutNow();
    // Runs scroll after delayedScrollMs, counted in isScrolling() until then.
    void scrollLater(std::function<void()> scroll);
    // Where the scroll bar is going: the end of a running animation, else its value.
    int targetValue() const;

    AppState& m_state;
    MenuActionHandler& m_menus;
    QWidget* m_strip;
    QHBoxLayout* m_layout;
    QList<Column> m_columns;
    QPointer<QWidget> m_preview;
    QString m_previewFontId;
    PreviewFactory m_previewFactory;
    QVariantAnimation* m_animation;
    bool m_applyPending = false;
    qsizetype m_lastColumnCount = 0;
    int m_lastActiveIndex = 0;
    int m_delayedScrolls = 0;
};

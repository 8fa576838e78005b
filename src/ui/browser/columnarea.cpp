// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/browser/columnarea.h"

#include "state/appstate.h"
#include "ui/kit/divider.h"
#include "ui/browser/singlecolumnview.h"
#include "ui/kit/colors.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

namespace {

constexpr int scrollAnimationMs = 120;
constexpr int delayedScrollMs = 50;

} // namespace

ColumnArea::ColumnArea(AppState& state, MenuActionHandler& menus, QWidget* parent)
    : QScrollArea(parent)
    , m_state(state)
    , m_menus(menus)
    , m_strip(new QWidget)
    , m_layout(new QHBoxLayout(m_strip))
    , m_animation(new QVariantAnimation(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    setWidget(m_strip);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(true);
    updateBackground();

    m_animation->setDuration(scrollAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { horizontalScrollBar()->setValue(value.toInt()); });
}

ColumnArea::~ColumnArea() = default;

void ColumnArea::updateBackground()
{
    // On the viewport, a child, so that this area keeps following the application's
    // palette (see changeEvent()).
    QPalette background = viewport()->palette();
    background.setColor(QPalette::Window, Colors::controlBackground(palette()));
    viewport()->setPalette(background);
}

void ColumnArea::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateBackground();
}

void ColumnArea::setPreviewFactory(PreviewFactory factory)
{
    m_previewFactory = std::move(factory);
}

QList<SingleColumnView*> ColumnArea::columns() const
{
    QList<SingleColumnView*> views;
    for (const Column& column : m_columns)
        views << column.view;
    return views;
}

QString ColumnArea::previewIdentity() const
{
    return m_preview ? QStringLiteral("preview-") + m_previewFontId : QString();
}

void ColumnArea::scheduleApply()
{
    if (m_applyPending)
        return;
    m_applyPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_applyPending)
            apply();
    });
}

void ColumnArea::apply()
{
    m_applyPending = false;
    const QList<QList<FontNode>>& columns = m_state.cachedColumns();
    const int active = m_state.activeColumnIndex();

    int kept = 0;
    while (kept < m_columns.size() && kept < columns.size()
           && m_columns.at(kept).view->identity() == SingleColumnView::identityOf(kept, columns.at(kept)))
        ++kept;
    removeColumnsFrom(kept);

    SingleColumnView* lastNew = nullptr;
    for (int k = kept; k < columns.size(); ++k) {
        auto* view = new SingleColumnView(m_state, m_menus, k, columns.at(k), m_strip);
        view->setFocusProxy(focusProxy());
        auto* divider = new Divider(Qt::Vertical, m_strip);
        m_layout->insertWidget(2 * k, view);
        m_layout->insertWidget(2 * k + 1, divider);
        // Shown now rather than on the layout's next turn: a hidden widget takes no room,
        // and the scroll below needs the room it takes.
        if (m_strip->isVisible()) {
            view->show();
            divider->show();
        }
        m_columns.append({view, divider});
        lastNew = view;
    }
    const std::optional<FolderSource> source = m_state.selectedSource();
    for (int k = 0; k < m_columns.size(); ++k) {
        SingleColumnView* view = m_columns.at(k).view;
        view->setNodes(columns.at(k));
        // Active first: whether a new selection is centred depends on it. The crumb of a
        // font makes the index point past the last column, which then counts as active.
        view->setActiveColumn(k == qMin(active, int(m_columns.size()) - 1));
        const std::optional<FontNode> selected = m_state.selectedNode(k);
        view->setSelectedNodeId(selected ? selected->id() : QString());
        // Named after the folder it lists, for screen readers.
        const std::optional<FontNode> folder = m_state.selectedNode(k - 1);
        const QString name = k == 0 ? (source ? source->name : QString()) : (folder ? folder->name() : QString());
        if (view->accessibleName() != name)
            view->setAccessibleName(name);
    }
    if (lastNew)
        scrollToTrailingEdge(lastNew);
    updatePreview();

    if (columns.size() != m_lastColumnCount) {
        m_lastColumnCount = columns.size();
        if (m_lastColumnCount >= 1) {
            // A preview shown after the last column is the row's end: bringing only the
            // column to the trailing edge would cut off the preview that has just come on
            // screen (a font chosen in an earlier column drops the later ones).
            scrollLater([this] {
                if (m_preview)
                    scrollToTrailingEdge(m_preview);
                else if (!m_columns.isEmpty())
                    scrollToTrailingEdge(m_columns.last().view);
            });
        }
    }
    if (active != m_lastActiveIndex) {
        m_lastActiveIndex = active;
        scrollLater([this, active] {
            if (active >= 0 && active < m_columns.size())
                scrollIntoView(m_columns.at(active).view);
        });
    }
    // A programmatic move asks every column to scroll to its selection once; columns
    // shown anew clear the request after their first scroll, and this covers a move
    // that only reused columns.
    if (m_state.shouldScrollToSelection())
        QTimer::singleShot(0, this, [this] { m_state.setShouldScrollToSelection(false); });
}

void ColumnArea::scrollLater(std::function<void()> scroll)
{
    ++m_delayedScrolls;
    QTimer::singleShot(delayedScrollMs, this, [this, scroll = std::move(scroll)] {
        --m_delayedScrolls;
        scroll();
    });
}

bool ColumnArea::isScrolling() const
{
    return m_delayedScrolls > 0 || m_animation->state() == QAbstractAnimation::Running;
}

void ColumnArea::removeColumnsFrom(int first)
{
    while (m_columns.size() > first) {
        const Column column = m_columns.takeLast();
        for (QWidget* widget : {static_cast<QWidget*>(column.view), static_cast<QWidget*>(column.divider)}) {
            m_layout->removeWidget(widget);
            widget->hide();
            // Later: the column may be handling the very click that replaced it.
            widget->deleteLater();
        }
    }
}

void ColumnArea::updatePreview()
{
    const std::optional<FontNode> font = m_state.selectedFont();
    if (font && m_preview && font->id() == m_previewFontId)
        return;
    if (m_preview) {
        m_layout->removeWidget(m_preview);
        m_preview->hide();
        m_preview->deleteLater();
        m_preview = nullptr;
        m_previewFontId.clear();
    }
    // The trailing stretch keeps the columns at the left; a preview fills the rest.
    QLayoutItem* stretch = m_layout->itemAt(m_layout->count() - 1);
    if (!font || !m_previewFactory) {
        if (!stretch || !stretch->spacerItem())
            m_layout->addStretch(1);
        return;
    }
    if (stretch && stretch->spacerItem())
        delete m_layout->takeAt(m_layout->count() - 1);
    m_preview = m_previewFactory(*font, m_strip);
    m_previewFontId = font->id();
    updatePreviewWidth();
    m_preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout->addWidget(m_preview, 1);
    if (m_strip->isVisible())
        m_preview->show();
    scrollToTrailingEdge(m_preview);
}

void ColumnArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    updatePreviewWidth();
}

void ColumnArea::updatePreviewWidth()
{
    if (!m_preview)
        return;
    // The room beside the last column and its divider. A preview wider than that would
    // either be cut at its trailing edge or push the active column partly out of view,
    // whichever of the two scrolls ran last.
    const int beside = viewport()->width() - (SingleColumnView::columnWidth + 1);
    const int width = qBound(minimumPreviewWidth, beside, preferredPreviewWidth);
    if (m_preview->minimumWidth() != width)
        m_preview->setMinimumWidth(width);
}

void ColumnArea::layOutNow()
{
    // A new widget has no geometry, and the scroll bar no range for it, until the strip
    // is laid out and resized, which would happen on a later turn of the event loop.
    // The scroll area updates its bars when the strip is resized.
    m_layout->activate();
    const QSize wanted(qMax(m_layout->minimumSize().width(), viewport()->width()), viewport()->height());
    if (m_strip->size() != wanted)
        m_strip->resize(wanted);
}

int ColumnArea::targetValue() const
{
    return m_animation->state() == QAbstractAnimation::Running ? m_animation->endValue().toInt()
                                                                : horizontalScrollBar()->value();
}

void ColumnArea::scrollToTrailingEdge(QWidget* widget)
{
    layOutNow();
    QScrollBar* bar = horizontalScrollBar();
    const int right = widget->geometry().right() + 1;
    const int target = qBound(bar->minimum(), right - viewport()->width(), bar->maximum());
    if (target == targetValue())
        return;
    m_animation->stop();
    m_animation->setStartValue(bar->value());
    m_animation->setEndValue(target);
    m_animation->start();
}

void ColumnArea::scrollIntoView(QWidget* widget)
{
    layOutNow();
    const int value = targetValue();
    const QRect geometry = widget->geometry();
    int target = value;
    if (geometry.right() + 1 > value + viewport()->width())
        target = geometry.right() + 1 - viewport()->width();
    if (geometry.left() < target)
        target = geometry.left();
    if (target == value)
        return;
    m_animation->stop();
    horizontalScrollBar()->setValue(target);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/compare/comparisonstrip.h"

#include "model/fileurl.h"
#include "services/fontpreviewservice.h"
#include "ui/kit/colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/rolelabel.h"
#include "ui/kit/typography.h"
#include "ui/preview/axisslider.h"
#include "ui/preview/sampletextview.h"
#include "ui/preview/waterfallview.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {
// Shows one font of a comparison: its metadata loads in the background, and then a sample line or
// a waterfall is drawn. The style joins the settings shared by the strips, given through
// setShared, with this strip's own values for axes that are not shared. setShared and the load
// result may come in either order, and both end in updateStyles, which decides what is visible.
// Opening, removing and moving are only requested through signals carrying the path; the owner
// carries them out.
constexpr int inset = 12;
constexpr int spacing = 8;
constexpr qreal removeIconSize = 14;

// The parameters are taken by value because the coroutine can outlive the call that started it,
// and references to the caller's objects would dangle after the first co_await.
QCoro::Task<> loadInto(QPointer<ComparisonStrip> strip, FontPreviewService* service, QUrl url,
                       CancellationToken token, std::function<void(std::optional<FontMetadata>)> apply)
{
    auto request = service->load(url, token);
    std::optional<FontMetadata> result = co_await request;
    // The strip may have been destroyed during the wait. This check must stand before apply, whose
    // lambda holds a bare pointer to the strip.
    if (!strip || token.isCancelled())
        co_return;
    apply(std::move(result));
}
} // namespace

ComparisonStrip::ComparisonStrip(const QString& path, FontRegistry& registry, FontPreviewService& service,
                                 SampleRenderer& renderer, QWidget* parent)
    : QFrame(parent)
    , m_path(path)
    , m_registry(registry)
    , m_pin(registry.keepLoaded(path))
    , m_renderer(renderer)
{
    // The strip takes focus by click and by Tab, which its keyboard commands depend on.
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(spacing);

    auto* header = new QHBoxLayout;
    m_name = new RoleLabel(QFileInfo(path).fileName(), Typography::Style::headline, RoleLabel::Role::primary, this);
    m_name->setToolTip(path);
    m_remove = new QToolButton(this);
    m_remove->setAutoRaise(true);
    // Tab reaches the button, but clicking it does not give it the focus.
    m_remove->setFocusPolicy(Qt::TabFocus);
    m_remove->setIcon(Icons::icon(Icons::Symbol::clearCross, removeIconSize, Colors::tertiaryText(palette())));
    header->addWidget(m_name, 1);
    header->addWidget(m_remove);
    column->addLayout(header);

    // Empty for now, but placed here so that sliders made later by rebuildOwnAxes appear between
    // the header and the sample.
    m_ownAxesLayout = new QVBoxLayout;
    m_ownAxesLayout->setSpacing(spacing);
    column->addLayout(m_ownAxesLayout);

    m_sample = new SampleTextView(m_renderer, this);
    m_waterfall = new WaterfallView(m_renderer, this);
    m_unable = new RoleLabel(tr("Unable to preview this font"), Typography::Style::body, RoleLabel::Role::secondary,
                             this);
    column->addWidget(m_sample);
    column->addWidget(m_waterfall);
    column->addWidget(m_unable);
    // All three stay hidden while loading, so the failure text does not flash up before the result
    // is known.
    m_sample->hide();
    m_waterfall->hide();
    m_unable->hide();

    connect(m_remove, &QToolButton::clicked, this, [this] { Q_EMIT removeRequested(m_path); });
    updateFrame();
    const QString name = displayName();
    setAccessibleName(name);
    m_remove->setAccessibleName(tr("Remove %1 from the comparison").arg(name));
    m_remove->setToolTip(tr("Remove from Comparison"));

    // Started last: should the load finish without suspending, applyResult runs inside this call
    // and needs every widget above to exist.
    loadInto(QPointer<ComparisonStrip>(this), &service, FileUrl::fromPath(path), m_token,
             [this](std::optional<FontMetadata> result) { applyResult(std::move(result)); });
}

ComparisonStrip::~ComparisonStrip()
{
    // Tells a load still under way that its result is no longer wanted.
    m_token.cancel();
}

QString ComparisonStrip::displayName() const
{
    // Until the metadata is there, when loading failed, or when the font has no full name, the
    // file name stands in.
    if (m_metadata && !m_metadata->fullName.isEmpty())
        return m_metadata->fullName;
    return QFileInfo(m_path).fileName();
}

void ComparisonStrip::applyResult(std::optional<FontMetadata> result)
{
    m_metadata = std::move(result);
    // Cleared on failure as well; together with m_canDraw this separates "still loading" from
    // "cannot be shown".
    m_isLoading = false;
    // Drawing needs both the metadata and a registered font at this path. If either is missing,
    // the "Unable to preview" text is shown.
    m_canDraw = m_metadata && m_registry.findByPath(m_path) != nullptr;
    if (m_metadata) {
        // Each axis gets its default, shared ones included, so an axis that later stops being
        // shared already has a value of its own.
        for (const VariationAxis& axis : m_metadata->variationAxes)
            m_ownAxes.insert(axis.tag, axis.defaultValue);
    }
    m_name->setText(displayName());
    setAccessibleName(displayName());
    m_remove->setAccessibleName(tr("Remove %1 from the comparison").arg(displayName()));
    // Comes after m_metadata and m_ownAxes are filled, since the sliders are built from both.
    rebuildOwnAxes();
    updateStyles();
    Q_EMIT loadFinished();
}

void ComparisonStrip::setShared(const QString& text, double pointSize, const QHash<QString, double>& axes,
                                const QMap<QString, int>& features, bool waterfall)
{
    // Compares which axes are shared, not their values: wght going from 400 to 450 needs a new
    // style but no new sliders.
    const bool axesMoved = axes.keys() != m_sharedAxes.keys();
    // Both views get the text, even the hidden one; the style, in contrast, goes only to the one
    // on show.
    m_sample->setText(text);
    m_waterfall->setText(text);
    m_pointSize = pointSize;
    m_sharedAxes = axes;
    m_features = features;
    m_waterfallOn = waterfall;
    // Runs after m_sharedAxes is assigned, because rebuildOwnAxes reads it to decide which axes
    // still need a slider here.
    if (axesMoved)
        rebuildOwnAxes();
    updateStyles();
}

SampleStyle ComparisonStrip::sampleStyle() const
{
    SampleStyle style;
    style.font = m_path;
    style.pointSize = m_pointSize;
    style.features = m_features;
    if (m_metadata) {
        // Walks the font's own axes, so a shared axis the font lacks is left out. With wght 600
        // shared and own values wght 400 and wdth 100, the result is wght 600 and wdth 100. Before
        // the metadata arrives there are no axes.
        for (const VariationAxis& axis : m_metadata->variationAxes) {
            const auto shared = m_sharedAxes.constFind(axis.tag);
            style.axes.insert(axis.tag, shared != m_sharedAxes.constEnd() ? *shared : m_ownAxes.value(axis.tag));
        }
    }
    return style;
}

void ComparisonStrip::rebuildOwnAxes()
{
    // Deletes at once, so this must not be called from a slider's own valueChanged; that handler
    // calls only updateStyles. The list is cleared next to leave no dangling pointers.
    qDeleteAll(m_ownSliders);
    m_ownSliders.clear();
    if (!m_metadata)
        return;
    for (const VariationAxis& axis : m_metadata->variationAxes) {
        // A shared axis is controlled from outside the strip and gets no slider here. Its own
        // value stays in m_ownAxes for later.
        if (m_sharedAxes.contains(axis.tag))
            continue;
        auto* slider = new AxisSlider(axis, this);
        // Restores the value the user had chosen before a rebuild. It is set before the signal is
        // connected, so it does not come back as a change.
        slider->setValue(m_ownAxes.value(axis.tag, axis.defaultValue));
        slider->slider()->setAccessibleName(tr("%1 of %2").arg(axis.name, displayName()));
        // The tag is copied into the lambda because axis refers to metadata that the slider should
        // not depend on later.
        connect(slider, &AxisSlider::valueChanged, this, [this, tag = axis.tag](quint32, double value) {
            m_ownAxes.insert(tag, value);
            updateStyles();
        });
        m_ownAxesLayout->addWidget(slider);
        m_ownSliders.append(slider);
    }
}

void ComparisonStrip::updateStyles()
{
    // At most one of the three is visible: the sample or the waterfall when the font can be drawn,
    // the failure text when it cannot, and none while loading.
    m_sample->setVisible(m_canDraw && !m_waterfallOn);
    m_waterfall->setVisible(m_canDraw && m_waterfallOn);
    m_unable->setVisible(!m_isLoading && !m_canDraw);
    if (!m_canDraw)
        return;
    const SampleStyle style = sampleStyle();
    // Only the visible view is styled, which spares drawing work. The other catches up when the
    // mode changes, since setShared ends here again.
    if (m_waterfallOn)
        m_waterfall->setStyle(style);
    else
        m_sample->setStyle(style);
}

void ComparisonStrip::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT openRequested(m_path);
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        Q_EMIT removeRequested(m_path);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (control) {
            // The step is -1 for one place up and 1 for one place down. The owner changes the
            // order, and the return keeps the key from also moving the focus.
            Q_EMIT moveRequested(m_path, event->key() == Qt::Key_Up ? -1 : 1);
            return;
        }
        // Up and Down go to the neighbouring strip.
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return;
    default:
        // Keys not handled here go to the base class, so that they can travel on to the parent.
        QFrame::keyPressEvent(event);
    }
}

void ComparisonStrip::mousePressEvent(QMouseEvent* event)
{
    // Remembered as the starting point against which mouseMoveEvent measures the drag.
    if (event->button() == Qt::LeftButton)
        m_pressAt = event->position().toPoint();
    setFocus(Qt::MouseFocusReason);
    QFrame::mousePressEvent(event);
}

void ComparisonStrip::mouseMoveEvent(QMouseEvent* event)
{
    // Small movements during a click must not start a drag. With a start distance of 10, moving 6
    // across and 5 down counts as 11 and starts one; 5 and 4 counts as 9 and does not.
    if (!(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance()) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    auto* data = new QMimeData;
    // The plain text lets any target that accepts text take the path, while the strip's own format
    // lets a drop target recognise a strip.
    data->setText(m_path);
    data->setData(dragFormat(), m_path.toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(m_name->grab());
    // Waits until the drop is over, and the drop may have rearranged the strips, so nothing here
    // touches the strip afterwards. Move is the default action.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void ComparisonStrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT openRequested(m_path);
}

void ComparisonStrip::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    // The tint depends on hasFocus, so gaining or losing focus needs a repaint.
    updateFrame();
}

void ComparisonStrip::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    updateFrame();
}

void ComparisonStrip::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The cross was drawn in a colour of the old palette and does not follow the change by
        // itself.
        m_remove->setIcon(Icons::icon(Icons::Symbol::clearCross, removeIconSize, Colors::tertiaryText(palette())));
        updateFrame();
    }
}

void ComparisonStrip::updateFrame()
{
    // Only schedules a repaint; the frame itself is drawn in paintEvent.
    update();
}

void ComparisonStrip::paintEvent(QPaintEvent* event)
{
    // The focused strip is tinted, so that the keyboard's place shows in light and dark.
    if (hasFocus()) {
        // The painter lives only inside this block, so it is finished before the base class
        // paints: two painters may not be active on one widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Colors::accent(palette()), 1));
        painter.setBrush(Colors::hoverBackground(palette()));
        // A pen 1 wide is centred on the outline. Moving the outline in by 0.5 on each side keeps
        // the whole line inside the widget: at width 100 it runs from 0.5 to 99.5 and covers 0 to
        // 100.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    QFrame::paintEvent(event);
}

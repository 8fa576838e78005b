// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/processingoverlay.h"

#include "state/appstate.h"
#include "ui/kit/colors.h"
#include "ui/kit/typography.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int cardMargin = 24;
constexpr int cardSpacing = 14;
constexpr qreal cardRadius = 12;
constexpr int shadowRadius = 20;
constexpr int shadowOffset = 4;
constexpr qreal shadowOpacity = 0.33;
constexpr qreal dimOpacity = 0.25;
constexpr int barSteps = 1000;
constexpr int barHeight = 8;
// A translucent face, as a material would be over the dimmed window.
constexpr qreal materialOpacity = 0.94;
constexpr int progressMilliseconds = 40;

} // namespace

ProcessingOverlay::ProcessingOverlay(AppState& state, QWidget* parent)
    : QWidget(parent)
    , state(state)
    , card(new QWidget(this))
    , message(new QLabel(card))
    , bar(new QProgressBar(card))
    , percent(new QLabel(card))
    , opacity(new QGraphicsOpacityEffect(this))
    , fade(new QPropertyAnimation(opacity, "opacity", this))
    , progressTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("processingOverlay"));
    card->setObjectName(QStringLiteral("processingCard"));
    card->setFixedWidth(cardWidth);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(cardMargin, cardMargin, cardMargin, cardMargin);
    column->setSpacing(cardSpacing);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setFont(Typography::font(Typography::Style::headline));
    bar->setRange(0, barSteps);
    bar->setTextVisible(false);
    bar->setFixedHeight(barHeight);
    bar->setAccessibleName(tr("Progress"));
    percent->setAlignment(Qt::AlignCenter);
    percent->setFont(Typography::font(Typography::Style::caption));
    column->addWidget(message);
    column->addWidget(bar);
    column->addWidget(percent);

    auto* centre = new QVBoxLayout(this);
    centre->addWidget(card, 0, Qt::AlignCenter);

    setGraphicsEffect(opacity);
    fade->setDuration(fadeMilliseconds);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        if (!this->state.isProcessing())
            hide();
    });

    parent->installEventFilter(this);
    setGeometry(parent->rect());
    applyColors();
    connect(&state, &AppState::isProcessingChanged, this, &ProcessingOverlay::processingChanged);
    // A batch reports every chunk, hundreds of times a second; the card shows the latest
    // report a few dozen times a second, since each redraw of the card also redraws the
    // rows beneath it.
    progressTimer->setSingleShot(true);
    progressTimer->setInterval(progressMilliseconds);
    const auto scheduleProgress = [this] {
        if (progressTimer->isActive()) {
            progressPending = true;
            return;
        }
        showProgress();
        // Reports made together (a progress and its message) all show; the hold starts
        // with the next pass of the event loop.
        if (!holdStarting) {
            holdStarting = true;
            QTimer::singleShot(0, this, [this] {
                holdStarting = false;
                progressTimer->start();
            });
        }
    };
    connect(progressTimer, &QTimer::timeout, this, [this] {
        if (std::exchange(progressPending, false)) {
            showProgress();
            progressTimer->start();
        }
    });
    connect(&state, &AppState::processingMessageChanged, this, scheduleProgress);
    connect(&state, &AppState::processingProgressChanged, this, scheduleProgress);
    showProgress();
    // Already busy when built: no fade, the window must not be usable for a moment.
    opacity->setOpacity(state.isProcessing() ? 1.0 : 0.0);
    setVisible(state.isProcessing());
}

ProcessingOverlay::~ProcessingOverlay() = default;

QString ProcessingOverlay::percentText(double progress)
{
    if (!(progress > 0))
        return QStringLiteral("0%");
    if (progress >= 1)
        return QStringLiteral("100%");
    // 29 of 100 is 0.29, and 0.29 * 100 is 28.999999999999996 in binary floating point:
    // truncating that shows 28%. The small allowance keeps exact fractions whole, and the
    // cap keeps 100% for exactly done.
    const int whole = int(std::floor(progress * 100.0 + 1e-6));
    return QString::number(qMin(whole, 99)) + u'%';
}

QRect ProcessingOverlay::cardGeometry() const
{
    return card->geometry();
}

void ProcessingOverlay::processingChanged()
{
    // The last report of a batch is shown at once, not after the hold.
    progressTimer->stop();
    progressPending = false;
    showProgress();
    fade->stop();
    fade->setStartValue(opacity->opacity());
    fade->setEndValue(state.isProcessing() ? 1.0 : 0.0);
    if (state.isProcessing()) {
        setGeometry(parentWidget()->rect());
        show();
        raise();
    }
    fade->start();
}

void ProcessingOverlay::showProgress()
{
    message->setText(state.processingMessage());
    message->setAccessibleName(state.processingMessage());
    const double progress = state.processingProgress();
    bar->setValue(std::isfinite(progress) ? int(std::clamp(progress, 0.0, 1.0) * barSteps) : 0);
    percent->setText(percentText(progress));
}

void ProcessingOverlay::applyColors()
{
    QPalette messagePalette = message->palette();
    messagePalette.setColor(QPalette::WindowText, Colors::primaryText(palette()));
    message->setPalette(messagePalette);
    QPalette percentPalette = percent->palette();
    percentPalette.setColor(QPalette::WindowText, Colors::secondaryText(palette()));
    percent->setPalette(percentPalette);
}

bool ProcessingOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ProcessingOverlay::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

void ProcessingOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, dimOpacity));

    const QRectF face = QRectF(card->geometry());
    QPainterPath facePath;
    facePath.addRoundedRect(face, cardRadius, cardRadius);

    // The shadow: rings that grow fainter outwards, drawn only outside the card so the
    // translucent face does not darken.
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    painter.save();
    painter.setClipPath(outside.subtracted(facePath));
    painter.setPen(Qt::NoPen);
    const qreal ringAlpha = shadowOpacity / shadowRadius;
    for (int grow = shadowRadius; grow > 0; --grow) {
        const QRectF ring = face.adjusted(-grow, -grow + shadowOffset, grow, grow + shadowOffset);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, ringAlpha * (1.0 - qreal(grow) / (shadowRadius + 1))));
        painter.drawRoundedRect(ring, cardRadius + grow, cardRadius + grow);
    }
    painter.restore();

    painter.fillPath(facePath, Colors::withOpacity(Colors::windowBackground(palette()), materialOpacity));
}

void ProcessingOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void ProcessingOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void ProcessingOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void ProcessingOverlay::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

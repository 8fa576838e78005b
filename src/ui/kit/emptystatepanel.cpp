// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/emptystatepanel.h"

#include "ui/kit/colors.h"
#include "ui/kit/rolelabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int sideMargin = 8;
// Rounding in the label's own text layout would otherwise wrap a line that just fits.
constexpr int lineSlack = 2;
} // namespace

EmptyStatePanel::EmptyStatePanel(const Look& look, const QString& title, const QString& description, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
    , m_symbol(new QLabel(this))
    , m_title(new RoleLabel(title, look.titleStyle, RoleLabel::Role::secondary, this))
    , m_description(new RoleLabel(description, Typography::Style::body, RoleLabel::Role::tertiary, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_symbol->setAlignment(Qt::AlignCenter);
    m_title->setAlignment(Qt::AlignCenter);
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    layout->addWidget(m_symbol);
    layout->addWidget(m_title);
    layout->addWidget(m_description);
    applySymbol();
}

void EmptyStatePanel::fitInto(const QRect& area)
{
    const int width = qMin(sizeHint().width(), area.width() - 2 * sideMargin);
    // The description breaks where the written break is, or where the area ends.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    setGeometry(QRect(area.center().x() - width / 2 + 1, area.center().y() - height / 2 + 1, width, height));
}

QSize EmptyStatePanel::sizeHint() const
{
    // Reimplemented because a word-wrapping label proposes a narrow width of its own,
    // which would break even a short description in the middle of a wide pane.
    const QFontMetrics metrics(m_description->font());
    int width = qMax(m_symbol->sizeHint().width(), m_title->sizeHint().width());
    for (const QString& line : m_description->text().split(u'\n'))
        width = qMax(width, metrics.horizontalAdvance(line) + lineSlack);
    return {width, heightForWidth(width)};
}

QString EmptyStatePanel::title() const
{
    return m_title->text();
}

QString EmptyStatePanel::description() const
{
    return m_description->text();
}

void EmptyStatePanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applySymbol();
}

void EmptyStatePanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The symbol is drawn for the screen the panel is shown on.
    applySymbol();
}

void EmptyStatePanel::applySymbol()
{
    const QPalette& base = parentWidget() ? parentWidget()->palette() : palette();
    QColor symbolColor = m_look.symbolTone == Tone::secondary ? Colors::secondaryText(base) : Colors::tertiaryText(base);
    symbolColor.setAlphaF(symbolColor.alphaF() * m_look.symbolOpacity);
    m_symbol->setPixmap(Icons::pixmap(m_look.symbol, m_look.symbolSize, symbolColor, devicePixelRatioF()));
}

QWidget* centredPage(QWidget* content, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    content->setParent(page);
    layout->addWidget(content, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return page;
}

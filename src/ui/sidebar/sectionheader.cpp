// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sidebar/sectionheader.h"

#include "ui/kit/colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/typography.h"
#include "ui/sidebar/sidebarrowlayout.h"

#include <QEvent>
#include <QPainter>
#include <QToolButton>

namespace {
// Places a title and a button in one shared rectangle, contentRect(). resizeEvent() moves the
// button to its right end and paintEvent() draws the title in the rest, so a change to the insets
// reaches both. Clicks on the button come out as triggered().
constexpr int trailingInset = 2;
constexpr int buttonSide = 20;
constexpr int plusSize = 10;
} // namespace

SectionHeader::SectionHeader(const QString& title, const QString& helpText, int topInset, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_topInset(topInset)
    , m_button(new QToolButton(this))
{
    m_button->setAutoRaise(true);
    m_button->setToolTip(helpText);
    m_button->setAccessibleName(helpText);
    // The button can be reached with the Tab key, but a mouse click on it does not take the focus.
    m_button->setFocusPolicy(Qt::TabFocus);
    m_button->setIconSize(QSize(plusSize, plusSize));
    m_button->setFixedSize(buttonSide, buttonSide);
    connect(m_button, &QToolButton::clicked, this, &SectionHeader::triggered);
    setAccessibleName(title);
    updateIcon();
}

void SectionHeader::updateIcon()
{
    // The colour is fixed when the icon is made, so changeEvent() has to make it again for a new
    // palette.
    m_button->setIcon(Icons::icon(Icons::Symbol::plus, plusSize, Colors::secondaryText(palette())));
}

void SectionHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateIcon();
}

QRect SectionHeader::contentRect() const
{
    return rect().adjusted(SidebarRowLayout::leadingInset, m_topInset, -SidebarRowLayout::trailingInset - trailingInset, 0);
}

void SectionHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect content = contentRect();
    // QRect::right() is the last pixel inside, hence the + 1: with content from x = 0 to 99 the
    // button starts at 80 and covers 80 to 99. For a content height of 28, center() gives 13 and
    // the button starts at 4, with 4 pixels free above and below.
    m_button->move(content.right() - buttonSide + 1, content.center().y() - buttonSide / 2 + 1);
}

void SectionHeader::paintEvent(QPaintEvent*)
{
    const QRect content = contentRect();
    QPainter painter(this);
    painter.setFont(Typography::ofSize(11, QFont::DemiBold));
    painter.setPen(Colors::secondaryText(palette()));
    painter.drawText(content.adjusted(0, 0, -buttonSide, 0), Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

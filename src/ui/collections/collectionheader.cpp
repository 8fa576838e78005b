// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/collections/collectionheader.h"

#include "ui/kit/colors.h"
#include "ui/kit/counttext.h"
#include "ui/kit/icons.h"
#include "ui/kit/rolelabel.h"
#include "ui/kit/typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtMath>

namespace {
constexpr int iconSide = 28;
constexpr int buttonIconSize = 14;
// The button's symbol and text stand 6 apart; the style puts 4 between them itself.
constexpr qreal iconTextGap = 6;
constexpr qreal styleIconTextGap = 4;
// 6 - 4 = 2. The style's own gap stays as it is and the icon carries the missing 2 as extra width.
constexpr qreal iconTrailingSpace = iconTextGap - styleIconTextGap;
} // namespace

// Paints the icon by the shared collection icon rule.
class CollectionHeader::IconView final : public QWidget
{
public:
    explicit IconView(QWidget* parent)
        : QWidget(parent)
    {
        // A fixed size keeps the row layout from stretching or squeezing the icon.
        setFixedSize(iconSide, iconSide);
    }
    void setIcon(const CollectionIcon& icon)
    {
        m_icon = icon;
        // Only schedules a repaint, so several changes in a row are painted once.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The symbols are drawn at title size inside the box.
        CollectionIconPainter::paint(&painter, QRectF(rect()), m_icon, palette(), 0.8);
    }

private:
    CollectionIcon m_icon;
};

// Builds one row of icon, texts and button. The setters can come in any order, since none reads
// what another stored; the only state kept here is the full name and the button's state, both
// needed to redo the display when the width, font or palette changes.
CollectionHeader::CollectionHeader(QWidget* parent)
    : QWidget(parent)
    , m_icon(new IconView(this))
    , m_name(new RoleLabel(QString(), Typography::ofSize(Typography::pixelSize(Typography::Style::title2), QFont::DemiBold),
                           RoleLabel::Role::primary, this))
    , m_counts(new RoleLabel(QString(), Typography::Style::caption, RoleLabel::Role::secondary, this))
    , m_button(new QPushButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(12);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->setContentsMargins(0, 0, 0, 0);
    // Names are free text: without this, QLabel could take a name such as <b>Serif</b> for markup
    // and hide part of it.
    m_name->setTextFormat(Qt::PlainText);
    // The label takes the width the row leaves it, not the width of the whole name.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label's own resize is what matters for shortening the name, so its events are watched
    // here; see eventFilter.
    m_name->installEventFilter(this);
    texts->addWidget(m_name);
    texts->addWidget(m_counts);
    // The stretch of 1 gives the texts all spare width and so keeps the button at the trailing
    // edge.
    row->addLayout(texts, 1);
    // 14 + 2 makes the icon area 16 wide and 14 high. Rounding up keeps a fractional gap from
    // clipping the symbol.
    m_button->setIconSize(QSize(qCeil(buttonIconSize + iconTrailingSpace), buttonIconSize));
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    connect(m_button, &QPushButton::clicked, this, &CollectionHeader::toggleRequested);
    // Gives the button its text and icon before a caller has set anything.
    setAllActive(false);
}

void CollectionHeader::setIcon(const CollectionIcon& icon)
{
    m_icon->setIcon(icon);
}

void CollectionHeader::setName(const QString& name)
{
    m_fullName = name;
    // A screen reader gets the whole name even when the label shows a shortened one.
    m_name->setAccessibleName(name);
    elideName();
}

QString CollectionHeader::name() const
{
    return m_fullName;
}

void CollectionHeader::elideName()
{
    // Shortens from the full name, not from the label's present text, so the name grows back when
    // the label widens. The label ignores its text's width in the layout, so setting a shorter
    // text doesn't set off another round of resizing.
    const QString shown = m_name->fontMetrics().elidedText(m_fullName, Qt::ElideRight, m_name->width());
    m_name->setText(shown);
    m_name->setToolTip(shown == m_fullName ? QString() : m_fullName);
}

bool CollectionHeader::eventFilter(QObject* watched, QEvent* event)
{
    // The room for the name also changes when the button's text does, without the
    // header itself being resized.
    if (watched == m_name && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        elideName();
    // The filter only looks on: the event is passed to the base class and still reaches the label.
    return QWidget::eventFilter(watched, event);
}

void CollectionHeader::setCounts(int fonts, int items)
{
    // Both values go into one arg call, so a translation may swap %1 and %2, and a percent sign
    // within a value isn't replaced again.
    m_counts->setText(tr("%1 across %2").arg(CountText::fonts(fonts), CountText::items(items)));
}

void CollectionHeader::setCountsText(const QString& text)
{
    m_counts->setText(text);
}

QString CollectionHeader::countsText() const
{
    return m_counts->text();
}

void CollectionHeader::setAllActive(bool allActive)
{
    // Kept so that changeEvent can rebuild the button without asking the caller.
    m_allActive = allActive;
    m_button->setText(allActive ? tr("Deactivate All") : tr("Activate All"));
    m_button->setIcon(allActive ? Icons::icon(Icons::Symbol::checkCircle, buttonIconSize, Colors::green(), iconTrailingSpace)
                                : Icons::icon(Icons::Symbol::circle, buttonIconSize, Colors::secondaryText(palette()),
                                              iconTrailingSpace));
}

void CollectionHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The inactive icon is made with a colour taken from the palette, so a switch between light
    // and dark needs a new icon. Setting it changes the button, not this widget's palette, so it
    // doesn't come back here.
    if (event->type() == QEvent::PaletteChange)
        setAllActive(m_allActive);
}

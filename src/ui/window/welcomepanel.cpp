// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/welcomepanel.h"

#include "ui/kit/colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/typography.h"
#include "ui/window/fontfolderchooser.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds a centred column of symbol, title, help and button, whose click passes the top-level
// window and the state to addFontFolders(). Colours are kept apart from layout: applyColors()
// derives them from the panel's palette, once at construction and again on each palette change.
constexpr int symbolSize = 48;
constexpr int spacing = 16;
constexpr int buttonHeight = 32;
constexpr int buttonPadding = 20;

void setTextColor(QLabel* label, const QColor& color)
{
    // Working on a copy of the label's palette leaves its other roles as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

WelcomePanel::WelcomePanel(AppState& state, QWidget* parent)
    : QWidget(parent)
    , state(state)
    , symbol(new QLabel(this))
    , title(new QLabel(tr("No Font Sources"), this))
    , help(new QLabel(tr("Add a folder containing your fonts to get started."), this))
    , button(new QPushButton(tr("Add Folder"), this))
{
    setObjectName(QStringLiteral("welcomePanel"));
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setAccessibleName(tr("No Font Sources"));
    title->setFont(Typography::font(Typography::Style::title2));
    title->setAlignment(Qt::AlignCenter);
    help->setFont(Typography::font(Typography::Style::body));
    help->setAlignment(Qt::AlignCenter);
    help->setWordWrap(true);
    button->setDefault(true);
    button->setMinimumHeight(buttonHeight);
    // The padding counts for both sides: a hint of 90 pixels gives a minimum width of 130.
    button->setMinimumWidth(button->sizeHint().width() + 2 * buttonPadding);
    // Inside the constructor a plain "state" would name the parameter, which the lambda does not
    // capture; this->state reaches the member.
    connect(button, &QPushButton::clicked, this, [this] { addFontFolders(window(), this->state); });

    auto* column = new QVBoxLayout(this);
    column->setSpacing(spacing);
    // This stretch and the one after the button share the spare height, which keeps the column
    // vertically centred.
    column->addStretch();
    column->addWidget(symbol);
    column->addWidget(title);
    column->addWidget(help);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch();
    applyColors();
}

WelcomePanel::~WelcomePanel() = default;

void WelcomePanel::applyColors()
{
    const QPalette& colors = palette();
    // The pixmap has its colour drawn in, so it must be made anew when the palette changes.
    symbol->setPixmap(Icons::pixmap(Icons::fromSystemName(u"folder.badge.plus"), symbolSize,
                                    Colors::secondaryText(colors), devicePixelRatioF()));
    setTextColor(title, Colors::secondaryText(colors));
    setTextColor(help, Colors::tertiaryText(colors));
    // A prominent button: filled with the accent colour.
    QPalette buttonPalette = button->palette();
    buttonPalette.setColor(QPalette::Button, Colors::accent(colors));
    buttonPalette.setColor(QPalette::ButtonText, Colors::accentText(colors));
    button->setPalette(buttonPalette);
}

void WelcomePanel::changeEvent(QEvent* event)
{
    // applyColors() sets palettes on the children only, so it does not bring this panel back here
    // in a loop.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

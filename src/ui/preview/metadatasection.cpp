// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/metadatasection.h"

#include "ui/kit/colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/rolelabel.h"
#include "ui/kit/typography.h"
#include "ui/preview/previewtexts.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Builds a column of title, loading row, fact grid and activation button, then switches between
// three displays by filling, showing and hiding those parts. The loading display sets everything
// up, the failed one starts from it and changes the status line, and the metadata one hides the
// loading row and rebuilds the grid. The activation state is kept apart from these displays, so
// switching between them leaves the button as it was.
constexpr int sectionSpacing = 8;
constexpr int gridColumnSpacing = 12;
constexpr int gridRowSpacing = 4;
constexpr qreal gridTextSize = 12;
constexpr int buttonTopSpace = 4;
constexpr qreal buttonTextSize = 11;   // a small control
constexpr qreal buttonIconSide = buttonTextSize + 1;
// The button's icon and text stand 6 apart; the common Qt styles put 4 between them
// themselves, the icon's own trailing space gives the rest.
constexpr qreal iconTextGap = 6;
constexpr qreal styleIconTextGap = 4;
// 6 wanted less the 4 from the style leaves 2 to add to the icon itself.
constexpr qreal iconTrailingSpace = iconTextGap - styleIconTextGap;
constexpr int loadingSpacing = 6;
constexpr QSize spinnerSize(48, 6);
} // namespace

MetadataSection::MetadataSection(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sectionSpacing);

    m_title = new RoleLabel(QString(), Typography::Style::title2, RoleLabel::Role::primary, this);
    m_title->setWordWrap(true);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_title);

    m_loadingRow = new QWidget(this);
    auto* loading = new QHBoxLayout(m_loadingRow);
    loading->setContentsMargins(0, 0, 0, 0);
    loading->setSpacing(loadingSpacing);
    // Qt has no small spinning indicator; a busy bar says the same.
    m_spinner = new QProgressBar(m_loadingRow);
    // Equal minimum and maximum put a QProgressBar in its busy mode, with no percentage to reach.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(spinnerSize);
    m_spinner->setAccessibleName(tr("Loading font…"));
    loading->addWidget(m_spinner);
    m_status = new RoleLabel(QString(), Typography::Style::caption, RoleLabel::Role::secondary, m_loadingRow);
    loading->addWidget(m_status);
    loading->addStretch(1);
    column->addWidget(m_loadingRow);

    // The grid sits in a widget of its own so that all rows can be hidden and shown in one call.
    m_gridHost = new QWidget(this);
    m_grid = new QGridLayout(m_gridHost);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(gridColumnSpacing);
    m_grid->setVerticalSpacing(gridRowSpacing);
    // Column 2 holds no widget; it takes the spare width, so names and values stay together at the
    // left.
    m_grid->setColumnStretch(2, 1);
    column->addWidget(m_gridHost);

    // This adds to the column's own spacing: 8 + 4 leaves 12 between the grid and the button.
    column->addSpacing(buttonTopSpace);
    m_activation = new QPushButton(this);
    m_activation->setFont(Typography::ofSize(buttonTextSize));
    // The icon is wider than it is high because the trailing space is part of it: 12 + 2 gives 14
    // by 12.
    m_activation->setIconSize(QSize(qCeil(buttonIconSide + iconTrailingSpace), qCeil(buttonIconSide)));
    // The click is passed straight on as a signal and changes nothing here; the button keeps its
    // look until setActivationState() is called.
    connect(m_activation, &QPushButton::clicked, this, &MetadataSection::activationRequested);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_activation);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);

    // The button has neither text nor icon until this runs; m_state starts as inactive, so it
    // first reads "Activate".
    applyActivationLook();
}

void MetadataSection::showLoading(const QString& fileName)
{
    m_title->setText(fileName);
    // The font is set again on each call because showMetadata() may have left the title in
    // DemiBold.
    m_title->setFont(Typography::font(Typography::Style::title2));
    m_title->setRole(RoleLabel::Role::secondary);
    m_status->setText(tr("Loading font…"));
    m_status->setFont(Typography::font(Typography::Style::caption));
    m_status->setRole(RoleLabel::Role::secondary);
    m_spinner->show();
    m_loadingRow->show();
    // Rows of the font shown before must not stand under the new file name.
    clearGrid();
}

// Starts from the loading display and overrides what differs. The loading row itself stays shown,
// because it also holds the status label and statusText() reads as empty when it is hidden. The
// next showLoading() brings the spinner back.
void MetadataSection::showFailed(const QString& fileName)
{
    showLoading(fileName);
    m_spinner->hide();
    m_status->setText(tr("Unable to read font metadata"));
    m_status->setRole(RoleLabel::Role::tertiary);
}

void MetadataSection::showMetadata(const FontMetadata& metadata)
{
    QFont title = Typography::font(Typography::Style::title2);
    title.setWeight(QFont::DemiBold);
    m_title->setFont(title);
    m_title->setText(metadata.fullName);
    m_title->setRole(RoleLabel::Role::primary);
    m_loadingRow->hide();
    m_status->clear();

    // Must come before the rows are added: addRow() numbers them from the size of m_rows, so stale
    // entries would push the new rows down.
    clearGrid();
    addRow(tr("Family"), metadata.familyName);
    addRow(tr("Style"), metadata.styleName);
    addRow(tr("PostScript"), metadata.postScriptName);
    addRow(tr("Format"), metadata.fileType);
    addRow(tr("Size"), metadata.fileSize);
    addRow(tr("Glyphs"), QString::number(metadata.glyphCount));
    // A font without axes gets six rows, a variable one this seventh; two axes read "Variable Font
    // (2 axes)".
    if (!metadata.variationAxes.isEmpty())
        addRow(tr("Type"), PreviewTexts::variableFontType(metadata.variationAxes.size()));
    // clearGrid() hid the host, so it has to be shown again once the rows are in.
    m_gridHost->show();
}

// Removes the labels as well as the layout items and leaves the host hidden. Calling it on an
// empty grid does no harm, as the loop then ends at once.
void MetadataSection::clearGrid()
{
    // takeAt(0) hands over the item and moves the rest up, until it returns null. The item does
    // not own its widget, so both are deleted, the widget first while the item can still name it.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_rows.clear();
    m_gridHost->hide();
}

void MetadataSection::addRow(const QString& label, const QString& value)
{
    // The number of rows so far is the index of the new one, so m_rows has to grow by one entry
    // per call, at the end.
    const int row = int(m_rows.size());
    const QFont font = Typography::ofSize(gridTextSize);
    auto* name = new RoleLabel(label, font, RoleLabel::Role::secondary, m_gridHost);
    auto* text = new RoleLabel(value, font, RoleLabel::Role::primary, m_gridHost);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The value comes from font data; with automatic format detection, a name such as "<b>A</b>"
    // would be drawn as markup instead of as written.
    text->setTextFormat(Qt::PlainText);
    name->setBuddy(text);
    m_grid->addWidget(name, row, 0, Qt::AlignRight | Qt::AlignTop);
    m_grid->addWidget(text, row, 1, Qt::AlignLeft | Qt::AlignTop);
    m_rows.append({label, value});
}

QList<QPair<QString, QString>> MetadataSection::rows() const
{
    return m_rows;
}

QString MetadataSection::title() const
{
    return m_title->text();
}

QString MetadataSection::statusText() const
{
    // isHidden() asks about the row's own flag. isVisible() would also be false while a parent is
    // not shown, and the status would then be lost.
    return m_loadingRow->isHidden() ? QString() : m_status->text();
}

void MetadataSection::setActivationState(ActivationState state)
{
    m_state = state;
    applyActivationLook();
}

// Derives the button's icon, colour and text from m_state, so it can be repeated at any time. Any
// state other than active gets the inactive look.
void MetadataSection::applyActivationLook()
{
    const bool active = m_state == ActivationState::active;
    const QColor color = active ? Colors::green() : Colors::secondaryText(palette());
    m_activation->setIcon(Icons::icon(active ? Icons::Symbol::checkCircle : Icons::Symbol::circle,
                                      buttonIconSide, color, iconTrailingSpace));
    m_activation->setText(active ? tr("Deactivate") : tr("Activate"));
}

void MetadataSection::changeEvent(QEvent* event)
{
    // The icon is made with a colour picked from the palette at that moment, so it has to be made
    // again when the palette changes.
    if (event->type() == QEvent::PaletteChange)
        applyActivationLook();
    QWidget::changeEvent(event);
}

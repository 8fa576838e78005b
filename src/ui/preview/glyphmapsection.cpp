// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/glyphmapsection.h"

#include "ui/kit/icons.h"
#include "ui/kit/colors.h"
#include "ui/kit/counttext.h"
#include "ui/kit/inputfield.h"
#include "ui/kit/rolelabel.h"
#include "ui/kit/typography.h"
#include "ui/preview/glyphmapdelegate.h"
#include "ui/preview/glyphmapmodel.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shows a collapsible grid of a font's glyphs with a search field, a block list and a status line.
// setFace() only marks the rows as out of date; fill() builds them when the section is open or
// next opens, so a closed map costs little. Search and block list both work by moving the grid's
// current index, which is also what the copy shortcut reads. Hovering, finding and copying report
// through the one status line, each replacing the last message.
constexpr int spacing = 8;
constexpr int gridHeight = 360;
constexpr qreal chevronSize = 10;
} // namespace

GlyphMapSection::GlyphMapSection(SampleRenderer& renderer, QWidget* parent)
    : QWidget(parent)
    , m_renderer(renderer)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);

    m_header = new QToolButton(this);
    m_header->setText(tr("Glyphs"));
    m_header->setCheckable(true);
    m_header->setAutoRaise(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setFont(Typography::font(Typography::Style::caption));
    m_header->setFocusPolicy(Qt::StrongFocus);
    m_header->setAccessibleName(tr("Glyph map"));
    m_header->setAccessibleDescription(tr("Shows every glyph of the font"));
    column->addWidget(m_header, 0, Qt::AlignLeft);

    m_body = new QWidget(this);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(spacing);
    auto* tools = new QHBoxLayout;
    tools->setSpacing(spacing);
    m_search = new InputField(Icons::Symbol::magnifier, tr("Find by name or code point…"), m_body);
    m_search->lineEdit()->setAccessibleName(tr("Find glyph"));
    m_blocks = new QComboBox(m_body);
    m_blocks->setAccessibleName(tr("Unicode block"));
    // Stops long block names from widening the list, and the pane with it: the width follows the
    // minimum contents length set next.
    m_blocks->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_blocks->setMinimumContentsLength(10);
    tools->addWidget(m_search, 1);
    tools->addWidget(m_blocks, 1);
    body->addLayout(tools);

    m_model = new GlyphMapModel(this);
    m_delegate = new GlyphMapDelegate(m_renderer, this);
    m_grid = new QListView(m_body);
    m_grid->setAccessibleName(tr("Glyphs"));
    m_grid->setViewMode(QListView::ListMode);
    m_grid->setFlow(QListView::LeftToRight);
    m_grid->setWrapping(true);
    m_grid->setResizeMode(QListView::Adjust);
    // Lets the view measure one cell for all, which holds because the delegate gives every index
    // the same size.
    m_grid->setUniformItemSizes(true);
    m_grid->setLayoutMode(QListView::SinglePass);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without mouse tracking the view would not emit entered while no button is pressed, and the
    // status line would not follow the pointer.
    m_grid->setMouseTracking(true);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The grid scrolls within this height, so a font with thousands of glyphs does not stretch the
    // pane.
    m_grid->setFixedHeight(gridHeight);
    m_grid->setItemDelegate(m_delegate);
    m_grid->setModel(m_model);
    body->addWidget(m_grid);

    m_status = new RoleLabel(QString(), Typography::Style::caption, RoleLabel::Role::secondary, m_body);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(m_status);
    column->addWidget(m_body);
    m_body->hide();

    auto* copy = new QAction(tr("Copy"), m_grid);
    copy->setShortcut(QKeySequence::Copy);
    // Limits the shortcut to when the grid has focus, so the copy key in the search field still
    // copies the field's text.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { copyGlyph(m_grid->currentIndex()); });
    m_grid->addAction(copy);

    connect(m_header, &QToolButton::toggled, this, &GlyphMapSection::setOpen);
    connect(m_grid, &QListView::entered, this, &GlyphMapSection::showGlyph);
    connect(m_grid, &QListView::clicked, this, &GlyphMapSection::copyGlyph);
    // Covers the keyboard. Where a click also activates an item, copyGlyph() runs twice and writes
    // the same text again.
    connect(m_grid, &QListView::activated, this, &GlyphMapSection::copyGlyph);
    // Typing searches from the current row, while Enter starts one row further on.
    connect(m_search, &InputField::textEdited, this, [this] { search(false); });
    connect(m_search->lineEdit(), &QLineEdit::returnPressed, this, [this] { search(true); });
    // activated comes only from a user's choice, so refilling the list in fill() does not move the
    // grid.
    connect(m_blocks, &QComboBox::activated, this, &GlyphMapSection::jumpToBlock);
    // Comes last because it sets the header's icon and hides the body, and both must exist by
    // then.
    setOpen(false);
}

GlyphMapSection::~GlyphMapSection() = default;

void GlyphMapSection::setFace(const std::shared_ptr<const HarfBuzzFace>& face, const SampleStyle& style)
{
    // Held weakly: the section does not keep the face alive, and fill() has to lock it before use.
    m_face = face;
    m_filled = false;
    setStyle(style);
    if (isOpen())
        fill();
}

void GlyphMapSection::setStyle(const SampleStyle& style)
{
    // The delegate cannot repaint the view itself, so the visible cells are asked to redraw. The
    // rows stay as they are, since a style changes only how glyphs look.
    m_delegate->setStyle(style);
    m_grid->viewport()->update();
}

bool GlyphMapSection::isOpen() const
{
    // Asks about the body relative to this widget. A plain isVisible() would be false while the
    // section or the pane is still hidden, and setFace() would then skip filling an open map.
    return m_body->isVisibleTo(this);
}

void GlyphMapSection::setOpen(bool open)
{
    {
        // setChecked() would otherwise emit toggled, which is connected to this very method.
        const QSignalBlocker blocker(m_header);
        m_header->setChecked(open);
    }
    m_header->setIcon(Icons::icon(open ? Icons::Symbol::chevronDown : Icons::Symbol::chevronRight, chevronSize,
                                  Colors::secondaryText(palette())));
    // Filled before the body shows, so the grid appears with its rows. Closing and opening again
    // reuses them until setFace() brings another face.
    if (open && !m_filled)
        fill();
    m_body->setVisible(open);
}

void GlyphMapSection::fill()
{
    m_filled = true;
    const std::shared_ptr<const HarfBuzzFace> face = m_face.lock();
    if (face)
        m_model->setGlyphs(face->glyphMapping(), face->glyphCount());
    else
        m_model->setGlyphs({}, 0);
    m_blocks->clear();
    // Each entry carries its first row as item data, which jumpToBlock() reads back.
    for (const GlyphMapModel::Block& block : m_model->blocks())
        m_blocks->addItem(GlyphMapModel::coverageText(block), block.firstRow);
    // Unmapped rows start right after the mapped ones, so the mapped count is also their first
    // row: of 300 rows with 280 mapped, the entry says 20 and leads to row 280.
    const int unmapped = m_model->rowCount() - m_model->mappedCount();
    if (unmapped > 0)
        m_blocks->addItem(tr("Unmapped glyphs: %1").arg(unmapped), m_model->mappedCount());
    m_status->setText(CountText::withEnglishPlural(tr("%n glyph(s)", nullptr, m_model->rowCount()), m_model->rowCount()));
}

void GlyphMapSection::showGlyph(const QModelIndex& index)
{
    if (index.isValid())
        m_status->setText(index.data(Qt::ToolTipRole).toString());
}

void GlyphMapSection::copyGlyph(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QString character = index.data(Qt::DisplayRole).toString();
    // An unmapped glyph has no character; the clipboard keeps what it held and the status line
    // says why.
    if (character.isEmpty()) {
        m_status->setText(tr("Glyph %1 has no code point to copy").arg(index.data(GlyphMapModel::GlyphRole).toUInt()));
        return;
    }
    QGuiApplication::clipboard()->setText(character);
    m_status->setText(tr("Copied %1 %2").arg(index.data(GlyphMapModel::CodePointTextRole).toString(),
                                            index.data(GlyphMapModel::NameRole).toString()));
}

void GlyphMapSection::search(bool next)
{
    const QModelIndex current = m_grid->currentIndex();
    // While typing, the current row is tried first, so a match that still fits the longer query
    // stays selected. With no current row the search begins at 0.
    const int from = current.isValid() ? current.row() + (next ? 1 : 0) : 0;
    const int row = m_model->find(m_search->text(), from);
    if (row < 0) {
        // An emptied field also finds nothing, but that is not a failed search, so the status line
        // is left alone.
        if (!m_search->text().trimmed().isEmpty())
            m_status->setText(tr("No glyph matches “%1”").arg(m_search->text().trimmed()));
        return;
    }
    const QModelIndex found = m_model->index(row);
    m_grid->setCurrentIndex(found);
    scrollToCurrent(QAbstractItemView::PositionAtCenter);
    showGlyph(found);
}

void GlyphMapSection::jumpToBlock(int item)
{
    const QModelIndex first = m_model->index(m_blocks->itemData(item).toInt());
    // Row 0 does not exist in an empty model, so the index can be invalid.
    if (!first.isValid())
        return;
    m_grid->setCurrentIndex(first);
    scrollToCurrent(QAbstractItemView::PositionAtTop);
    showGlyph(first);
}

void GlyphMapSection::scrollToCurrent(QAbstractItemView::ScrollHint hint)
{
    // The queued call reads the current index again when it runs, so it follows a newer selection
    // made in between. Having this as its context, it is dropped if the section is destroyed
    // first.
    m_grid->scrollTo(m_grid->currentIndex(), hint);
    // Just after the map opened the grid may not have its width yet, and the rows move
    // once it has: scroll again when the pending layout is done.
    QMetaObject::invokeMethod(this, [this, hint] { m_grid->scrollTo(m_grid->currentIndex(), hint); },
                              Qt::QueuedConnection);
}

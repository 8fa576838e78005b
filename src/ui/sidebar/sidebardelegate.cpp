// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sidebar/sidebardelegate.h"

#include "model/activationstate.h"
#include "ui/kit/activationbutton.h"
#include "ui/kit/collectioniconpainter.h"
#include "ui/kit/colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/typography.h"
#include "ui/sidebar/renamefield.h"
#include "ui/sidebar/sidebarmodel.h"
#include "ui/sidebar/sidebarrowlayout.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

namespace {

using RowKind = SidebarModel::RowKind;

RowKind kindOf(const QModelIndex& index)
{
    return index.data(SidebarModel::KindRole).value<RowKind>();
}

bool isHeader(const QModelIndex& index)
{
    const RowKind kind = kindOf(index);
    return kind == RowKind::sourcesHeader || kind == RowKind::collectionsHeader || kind == RowKind::libraryHeader;
}

// The comparison and the health lists activate nothing: they have no button.
bool hasButton(const QModelIndex& index)
{
    const RowKind kind = kindOf(index);
    return !isHeader(index) && kind != RowKind::comparison && kind != RowKind::health;
}

// Picks the glyph from the integer that SidebarModel::healthData() returns for HealthKindRole.
// Conflicts have no case of their own and take the warning triangle from the default.
Icons::Symbol healthSymbol(const QModelIndex& index)
{
    switch (index.data(SidebarModel::HealthKindRole).toInt()) {
    case int(SidebarItem::Kind::duplicates):
        return Icons::Symbol::document;
    case int(SidebarItem::Kind::versions):
        return Icons::Symbol::stackedSquaresOutline;
    default:
        return Icons::Symbol::warningTriangle;
    }
}

constexpr qreal selectionRadius = 5;
constexpr int selectionInset = 4;

} // namespace

SidebarDelegate::SidebarDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

// Painting, click tests, tooltips and the editor's placement all take their rectangles from here,
// so the button reacts exactly where it is drawn. The two text heights are measured on the first
// call and kept, as this runs for each row painted and each mouse event tested.
SidebarRowLayout SidebarDelegate::layoutFor(const QRect& row)
{
    static const int nameHeight = QFontMetrics(Typography::font(Typography::Style::body)).height();
    static const int countHeight = QFontMetrics(Typography::font(Typography::Style::caption)).height();
    return SidebarRowLayout::of(row, nameHeight, countHeight);
}

// Only the height is decided here; a width of 0 means that no row asks for horizontal room. The
// second and third headers are taller by collectionsHeaderInset, which sets their section apart
// from the rows above.
QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    switch (kindOf(index)) {
    case RowKind::sourcesHeader:
        return {0, SidebarRowLayout::headerHeight};
    case RowKind::collectionsHeader:
    case RowKind::libraryHeader:
        return {0, SidebarRowLayout::headerHeight + SidebarRowLayout::collectionsHeaderInset};
    default:
        return {0, SidebarRowLayout::rowHeight};
    }
}

void SidebarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (kindOf(index) == RowKind::libraryHeader) {
        // The other headers are widgets with a button; this one has none, and comes and goes
        // with its rows.
        painter->save();
        painter->setFont(Typography::ofSize(11, QFont::DemiBold));
        painter->setPen(Colors::secondaryText(option.palette));
        // Cutting the inset off the top leaves a strip of headerHeight, the height sizeHint()
        // added it to, and the title is centred in that strip rather than in the whole row.
        painter->drawText(option.rect.adjusted(SidebarRowLayout::leadingInset, SidebarRowLayout::collectionsHeaderInset,
                                               -SidebarRowLayout::trailingInset, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }
    // The two remaining header kinds are covered by widgets, so anything drawn here would only lie
    // beneath them.
    if (isHeader(index))
        return;
    const QPalette& palette = option.palette;
    const SidebarRowLayout layout = layoutFor(option.rect);
    const bool selected = option.state & QStyle::State_Selected;
    const bool activeWindow = option.state & QStyle::State_Active;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A row of 200 by 30 at the origin gets a band of 192 by 28 at (4, 1). The pixel left free
    // above and below keeps the bands of neighbouring rows apart.
    const QRectF band = QRectF(option.rect).adjusted(selectionInset, 1, -selectionInset, -1);
    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(activeWindow ? Colors::accent(palette) : Colors::selectedInactiveBackground(palette));
        painter->drawRoundedRect(band, selectionRadius, selectionRadius);
    }
    // The target is a persistent index: it follows its row when others are inserted or removed,
    // and turns invalid when the row itself goes, which ends the outline. The outline is drawn
    // after the selection band so that it shows on a selected row too.
    if (m_dropTarget.isValid() && m_dropTarget == index) {
        painter->setPen(QPen(Colors::accent(palette), 2));
        painter->setBrush(Qt::NoBrush);
        // A pen 2 wide reaches 1 to each side of its path, so shrinking the band by 1 puts the
        // outer edge of the outline on the edge of the band.
        painter->drawRoundedRect(band.adjusted(1, 1, -1, -1), selectionRadius, selectionRadius);
    }
    // The light-on-accent colours apply only when the accent band was really drawn. A selected row
    // in an inactive window has the other background and keeps the ordinary text colours.
    const bool onAccent = selected && activeWindow;
    const QColor primary = onAccent ? Colors::accentText(palette) : Colors::primaryText(palette);
    QColor secondary = onAccent ? Colors::accentText(palette) : Colors::secondaryText(palette);
    if (onAccent)
        secondary.setAlphaF(0.8);

    if (kindOf(index) == RowKind::source) {
        // The licence colour stays on the accent band, where a tinted glyph still reads.
        const QRectF glyph = QRectF(layout.icon).adjusted(1, 1, -1, -1);
        Icons::paint(painter, glyph, Icons::Symbol::archiveBox, index.data(SidebarModel::LicenseColorRole).value<QColor>());
    } else if (kindOf(index) == RowKind::comparison) {
        Icons::paint(painter, QRectF(layout.icon).adjusted(1, 1, -1, -1), Icons::Symbol::sideBySide,
                     onAccent ? Colors::accentText(palette) : Colors::accent(palette));
    } else if (kindOf(index) == RowKind::health) {
        Icons::paint(painter, QRectF(layout.icon).adjusted(1, 1, -1, -1), healthSymbol(index),
                     onAccent ? Colors::accentText(palette) : Colors::secondaryText(palette));
    } else {
        // A smart collection answers none of the three icon roles, so it arrives here as a null
        // image and two false flags, and only the last flag marks it out.
        const CollectionIcon icon{index.data(SidebarModel::IconImageRole).value<QImage>(),
                                  index.data(SidebarModel::IconIsSvgRole).toBool(),
                                  index.data(SidebarModel::FavoritesRole).toBool(),
                                  kindOf(index) == RowKind::smartCollection};
        CollectionIconPainter::paint(painter, layout.icon, icon, palette, 0.9);
    }

    // The rename field takes the place of the name and count while it is open. The
    // delegate made the field, so it knows its row: list views mark the current row as
    // editing, whichever row the field is on.
    const bool editing = m_renameField && m_renameIndex == index;
    if (!editing) {
        const QFont nameFont = Typography::font(Typography::Style::body);
        painter->setFont(nameFont);
        painter->setPen(primary);
        // Eliding in the middle keeps both ends of a long name readable, which helps to tell apart
        // names that share a beginning. The count below is cut at its end instead.
        const QString name = QFontMetrics(nameFont).elidedText(index.data(Qt::DisplayRole).toString(),
                                                                Qt::ElideMiddle, layout.name.width());
        painter->drawText(layout.name, Qt::AlignLeft | Qt::AlignVCenter, name);
        const QFont countFont = Typography::font(Typography::Style::caption);
        painter->setFont(countFont);
        painter->setPen(secondary);
        const QString count = QFontMetrics(countFont).elidedText(index.data(SidebarModel::CountTextRole).toString(),
                                                                  Qt::ElideRight, layout.count.width());
        painter->drawText(layout.count, Qt::AlignLeft | Qt::AlignVCenter, count);
    }

    if (hasButton(index)) {
        // The model hands the state over as a plain int, so it is cast back here and in
        // helpEvent(); the two sides must keep using the same enum.
        const auto state = ActivationState(index.data(SidebarModel::ActivationRole).toInt());
        ActivationButtonPainter::paint(painter, layout.button, state, palette, onAccent);
    }
    painter->restore();
}

// Feeds the row's events to the click tracker and turns a completed click on the button into
// activationRequested(). Rows without a button return false at once, which leaves the event to the
// view.
bool SidebarDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    if (!hasButton(index))
        return false;
    const QRect button = layoutFor(option.rect).button;
    // The callback names the button under a point: 0 for the row's single button, -1 for anywhere
    // else. That is why a clicked value of 0 below means a hit and must not be read as "nothing".
    const RowButtonClicks::Result result =
        m_clicks.feed(event, index, [&](const QPoint& point) { return button.contains(point) ? 0 : -1; });
    if (result.clicked == 0)
        Q_EMIT activationRequested(index);
    return result.consumed;
}

// Over the button the tooltip explains the activation state. Elsewhere on the row the base class
// shows the model's ToolTipRole, for example a source's path.
bool SidebarDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && hasButton(index)
        && layoutFor(option.rect).button.contains(event->pos())) {
        const auto state = ActivationState(index.data(SidebarModel::ActivationRole).toInt());
        QToolTip::showText(event->globalPos(), ActivationButtonPainter::toolTip(state), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// Returns no editor except for the two kinds whose flags() include ItemIsEditable. The field and
// its row are remembered because paint() has to leave out the name and count underneath; the
// members are mutable since Qt declares these editor functions const.
QWidget* SidebarDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (kindOf(index) != RowKind::collection && kindOf(index) != RowKind::smartCollection)
        return nullptr;
    auto* field = new RenameField(parent);
    m_renameField = field;
    m_renameIndex = index;
    return field;
}

void SidebarDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // Only the remembered field clears the record. The closing of an earlier field must not make
    // paint() draw the name under one opened since.
    if (editor == m_renameField) {
        m_renameField = nullptr;
        m_renameIndex = QPersistentModelIndex();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void SidebarDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The cast relies on createEditor() making nothing but RenameField objects; a new editor type
    // would need its own branch here and in setModelData().
    static_cast<RenameField*>(editor)->fill(index.data(Qt::EditRole).toString());
}

// Nothing reaches the model here. The model and the index are held weakly, so either may disappear
// before applyPendingEdit() runs. The text is kept as typed; SidebarModel::setData() trims it.
void SidebarDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    m_pendingModel = model;
    m_pendingIndex = index;
    m_pendingName = static_cast<RenameField*>(editor)->text();
}

void SidebarDelegate::applyPendingEdit()
{
    // The members are emptied before setData() is called, because the rename can change rows and
    // set off further calls. A second call, or one after a cancelled edit, finds no model and does
    // nothing.
    const QPersistentModelIndex index = std::exchange(m_pendingIndex, QPersistentModelIndex());
    const QString name = std::exchange(m_pendingName, QString());
    const QPointer<QAbstractItemModel> model = std::exchange(m_pendingModel, nullptr);
    // The index is invalid if the row was removed between the commit and this call; the name is
    // then dropped.
    if (model && index.isValid())
        model->setData(index, name, Qt::EditRole);
}

void SidebarDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    // The view places the header widgets through here too; they cover their whole row.
    editor->setGeometry(isHeader(index) ? option.rect : layoutFor(option.rect).renameField);
}

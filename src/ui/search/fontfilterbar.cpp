// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/fontfilterbar.h"

#include "state/appstate.h"
#include "ui/kit/counttext.h"
#include "ui/kit/inputfield.h"
#include "ui/kit/rowcontextmenu.h"
#include "ui/kit/typography.h"
#include "ui/search/fontfiltermenus.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows and edits the search filters, which live in the application state; the bar keeps no copy
// of its own. The text field writes its filter straight to the state, and each button opens the
// menu of its filter. Signals of the state lead back to updateTexts(), which recomputes the field,
// button texts, counts and summary from the current state. m_buttons is indexed by the filter's
// number, so its order must follow the enum.
constexpr int buttonsPerRow = 6;
constexpr int containsWidth = 220;
constexpr int margin = 12;
constexpr int spacing = 6;

} // namespace

FontFilterBar::FontFilterBar(AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_contains(new InputField(Icons::Symbol::characterBox, tr("Contains\u2026"), this))
    , m_containsCount(new QLabel(this))
    , m_summary(new QLabel(this))
    , m_clear(new QPushButton(tr("Clear Filters"), this))
    , m_save(new QPushButton(tr("Save as Smart Collection"), this))
    , m_firstRow(new QHBoxLayout)
{
    setAccessibleName(tr("Font filters"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin / 2, margin, margin / 2);
    column->setSpacing(spacing);
    m_contains->setAccessibleName(tr("Characters the fonts must contain"));
    m_contains->setToolTip(tr("Only fonts that have every one of these characters"));
    m_contains->setFixedWidth(containsWidth);
    m_summary->setFont(Typography::font(Typography::Style::caption));
    m_summary->setForegroundRole(QPalette::PlaceholderText);
    m_firstRow->setSpacing(spacing);
    m_firstRow->addWidget(m_contains);
    m_containsCount->setFont(Typography::font(Typography::Style::caption));
    m_firstRow->addWidget(m_containsCount);
    m_firstRow->addWidget(m_summary, 1);
    m_firstRow->addWidget(m_clear);
    m_firstRow->addWidget(m_save);
    column->addLayout(m_firstRow);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(spacing);
    grid->setVerticalSpacing(spacing);
    for (int f = 0; f < fontFilterKinds; ++f) {
        const FontFilter filter = FontFilter(f);
        if (filter == FontFilter::contains) {
            // The text field edits this filter, so it has no button. The null entry keeps later
            // buttons at the index of their filter.
            m_buttons.append(nullptr);
            continue;
        }
        auto* button = new QPushButton(this);
        button->setFont(Typography::font(Typography::Style::caption));
        // Null entries count too, so the slot equals the filter's number: 7 goes to row 1, column
        // 1, and the cell of the contains filter stays empty.
        const int slot = int(m_buttons.size());
        grid->addWidget(button, slot / buttonsPerRow, slot % buttonsPerRow);
        connect(button, &QPushButton::clicked, this, [this, filter] { openMenu(filter); });
        m_buttons.append(button);
    }
    column->addLayout(grid);

    connect(m_contains, &InputField::textEdited, this, [this](const QString& text) {
        // The whole set is copied, changed in one field and written back, which leaves the other
        // filters as they are.
        FontSearchFilters filters = m_state.fontSearchFilters();
        filters.contains = text;
        m_state.setFontSearchFilters(filters);
    });
    connect(m_clear, &QPushButton::clicked, this, [this] { m_state.setFontSearchFilters({}); });
    // The new collection is selected, which ends the search; its name is offered for
    // editing in the sidebar at once.
    connect(m_save, &QPushButton::clicked, this, [this] {
        // Name and query are both read before the collection is created, while they still describe
        // the running search.
        const QUuid id = m_state.createSmartCollection(collectionName(), m_state.currentFontQuery());
        m_state.requestSidebarRename(SidebarItem::smartCollection(id));
    });
    // One slot recomputes everything, so these signals may come in any order or repeatedly. The
    // direct call at the end fills the texts before the first of them.
    connect(&state, &AppState::fontSearchFiltersChanged, this, &FontFilterBar::updateTexts);
    connect(&state, &AppState::fontFilterCountsChanged, this, &FontFilterBar::updateTexts);
    connect(&state, &AppState::fontSearchResultsChanged, this, &FontFilterBar::updateTexts);
    connect(&state, &AppState::sourcesChanged, this, &FontFilterBar::updateTexts);
    updateTexts();
}

// Null for the contains filter, which callers must allow for.
QPushButton* FontFilterBar::button(FontFilter filter) const
{
    return m_buttons.at(int(filter));
}

// The trimmed search text if there is any, otherwise the values of the set filters in enum order,
// as in "A, B". Empty when there is neither.
QString FontFilterBar::collectionName() const
{
    const QString text = m_state.searchQuery().trimmed();
    if (!text.isEmpty())
        return text;
    QStringList words;
    for (int f = 0; f < fontFilterKinds; ++f)
        words.append(FontFilterMenus::valueText(FontFilter(f), m_state.fontSearchFilters(), m_state));
    // Filters without a value gave empty strings; left in, they would show up as stray separators
    // in the joined name.
    words.removeAll(QString());
    return words.join(tr(", "));
}

// The filter's title while it has no value, otherwise value and count, as in "Bold · 12". A
// negative count means there is no number to show yet, and an ellipsis takes its place.
QString FontFilterBar::buttonText(FontFilter filter) const
{
    const QString value = FontFilterMenus::valueText(filter, m_state.fontSearchFilters(), m_state);
    if (value.isEmpty())
        return FontFilterMenus::title(filter);
    const qint64 count = m_state.fontFilterCount(filter);
    // Both arguments go in with one arg() call, so a value that itself contains "%2" is not filled
    // in a second time.
    return tr("%1 \u00b7 %2").arg(value, count < 0 ? tr("\u2026") : QString::number(count));
}

void FontFilterBar::updateTexts()
{
    const FontSearchFilters& filters = m_state.fontSearchFilters();
    // While the field already holds the state's text, as it can during typing, it is left alone;
    // it is rewritten when the filters were changed elsewhere, for example by the clear button.
    if (m_contains->text() != filters.contains)
        m_contains->setText(filters.contains);
    for (int f = 0; f < fontFilterKinds; ++f) {
        QPushButton* button = m_buttons.at(f);
        if (!button)
            continue;
        const QString text = buttonText(FontFilter(f));
        button->setText(text);
        // The visible text of a set filter shows its value but not its kind, so the title is put
        // in front for screen readers.
        button->setAccessibleName(filters.isSet(FontFilter(f)) ? FontFilterMenus::title(FontFilter(f)) + QStringLiteral(": ") + text
                                                               : FontFilterMenus::title(FontFilter(f)));
        // A set filter stands out from the ones that filter nothing.
        QFont font = button->font();
        // Set in both directions, so a button loses its bold face when its filter is cleared.
        font.setBold(filters.isSet(FontFilter(f)));
        button->setFont(font);
    }
    if (filters.isSet(FontFilter::contains)) {
        const qint64 count = m_state.fontFilterCount(FontFilter::contains);
        // tr() takes its number as an int, so the 64-bit count is capped first; 3000000000 would
        // otherwise turn negative.
        m_containsCount->setText(count < 0 ? tr("\u2026") : CountText::withEnglishPlural(
                                     tr("%n face(s)", nullptr, int(qMin<qint64>(count, INT_MAX))), count));
    } else {
        m_containsCount->clear();
    }
    m_clear->setEnabled(!filters.isEmpty());
    // The face total comes from its own count, because the list of families may be truncated and
    // cannot serve to add it up.
    const qint64 total = m_state.fontSearchFaceCount();
    const qsizetype families = m_state.fontSearchResults().families.size();
    // During a search, or while the total is negative, no numbers are shown, so old ones cannot
    // pass for the new result.
    if (m_state.isSearchingFonts() || total < 0) {
        m_summary->setText(tr("Counting faces\u2026"));
    } else {
        const QString faces = CountText::withEnglishPlural(tr("%n face(s)", nullptr, int(qMin<qint64>(total, INT_MAX))), total);
        // One family has its own string, since the plural source text would read "1 families"
        // without a translation.
        const QString inFamilies = families == 1 ? tr("1 family") : tr("%n families", nullptr, int(families));
        // With 40 faces and 12 families this gives "40 faces in 12 families", or "40 faces; the
        // first 12 families shown" when the list was cut.
        m_summary->setText(m_state.fontSearchResults().truncated ? tr("%1; the first %2 shown").arg(faces, inFamilies)
                                                                 : tr("%1 in %2").arg(faces, inFamilies));
    }
}

// Must not be called for the contains filter, whose button is null. The menu opens at the button's
// lower left corner: for a button 24 high at (300, 100) on screen, that is (300, 124).
void FontFilterBar::openMenu(FontFilter filter)
{
    QPushButton* button = m_buttons.at(int(filter));
    popUpContextMenu(FontFilterMenus::build(filter, m_state), button, button->mapToGlobal(QPoint(0, button->height())));
}

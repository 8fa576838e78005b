// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/fontfiltermenus.h"

#include "model/namecollator.h"
#include "services/opentypenames.h"
#include "state/appstate.h"
#include "ui/search/fontresultpainter.h"

#include <QActionGroup>
#include <QCollator>
#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace {

// Turns the font search's filters into menus and into words. build makes a menu whose ticks show
// the state's filters at that moment; choosing an item copies the filters out of AppState, changes
// the copy and hands it back through setFontSearchFilters, so no filter is kept here. valueText
// words a given set of filters with the same tables and name functions as the menus. The item
// handlers hold AppState by reference, so the state must outlive the menu.
QString translated(const char* text)
{
    return QCoreApplication::translate("FontFilterMenus", text);
}

// QT_TRANSLATE_NOOP only marks a literal for translation, so name is the source text and has to go
// through translated before it is shown.
struct Named
{
    int value;
    const char* name;
};

// The order here is the order of the From and To menus. A weight between the steps, such as 350,
// has no item.
constexpr Named weights[] = {
    {100, QT_TRANSLATE_NOOP("FontFilterMenus", "Thin")},      {200, QT_TRANSLATE_NOOP("FontFilterMenus", "Extra Light")},
    {300, QT_TRANSLATE_NOOP("FontFilterMenus", "Light")},     {400, QT_TRANSLATE_NOOP("FontFilterMenus", "Regular")},
    {500, QT_TRANSLATE_NOOP("FontFilterMenus", "Medium")},    {600, QT_TRANSLATE_NOOP("FontFilterMenus", "Semibold")},
    {700, QT_TRANSLATE_NOOP("FontFilterMenus", "Bold")},      {800, QT_TRANSLATE_NOOP("FontFilterMenus", "Extra Bold")},
    {900, QT_TRANSLATE_NOOP("FontFilterMenus", "Black")},
};

constexpr Named widths[] = {
    {1, QT_TRANSLATE_NOOP("FontFilterMenus", "Ultra Condensed")}, {2, QT_TRANSLATE_NOOP("FontFilterMenus", "Extra Condensed")},
    {3, QT_TRANSLATE_NOOP("FontFilterMenus", "Condensed")},       {4, QT_TRANSLATE_NOOP("FontFilterMenus", "Semi Condensed")},
    {5, QT_TRANSLATE_NOOP("FontFilterMenus", "Normal Width")},    {6, QT_TRANSLATE_NOOP("FontFilterMenus", "Semi Expanded")},
    {7, QT_TRANSLATE_NOOP("FontFilterMenus", "Expanded")},        {8, QT_TRANSLATE_NOOP("FontFilterMenus", "Extra Expanded")},
    {9, QT_TRANSLATE_NOOP("FontFilterMenus", "Ultra Expanded")},
};

// The three answers of a yes-or-no filter: its "yes" and "no" texts.
struct Choice
{
    const char* yes;
    const char* no;
};

// Returns source texts, so callers pass the one they pick through translated. It is called only
// under the case labels of the five yes-or-no filters.
Choice choiceOf(FontFilter filter)
{
    switch (filter) {
    case FontFilter::italic: return {QT_TRANSLATE_NOOP("FontFilterMenus", "Italic"), QT_TRANSLATE_NOOP("FontFilterMenus", "Upright")};
    case FontFilter::monospace: return {QT_TRANSLATE_NOOP("FontFilterMenus", "Monospaced"), QT_TRANSLATE_NOOP("FontFilterMenus", "Proportional")};
    case FontFilter::variable: return {QT_TRANSLATE_NOOP("FontFilterMenus", "Variable"), QT_TRANSLATE_NOOP("FontFilterMenus", "Static")};
    case FontFilter::color: return {QT_TRANSLATE_NOOP("FontFilterMenus", "Colour"), QT_TRANSLATE_NOOP("FontFilterMenus", "Monochrome")};
    case FontFilter::active: return {QT_TRANSLATE_NOOP("FontFilterMenus", "Active"), QT_TRANSLATE_NOOP("FontFilterMenus", "Inactive")};
    default: break;
    }
    return {"", ""};
}

// Returns a reference into filters so that build can assign through it; code that holds const
// filters has to make a copy first. active is the fallback, so a filter that is not a yes-or-no
// one would silently reach the active flag.
std::optional<bool>& flagOf(FontSearchFilters& filters, FontFilter filter)
{
    switch (filter) {
    case FontFilter::italic: return filters.italic;
    case FontFilter::monospace: return filters.monospace;
    case FontFilter::variable: return filters.variable;
    case FontFilter::color: return filters.color;
    default: break;
    }
    return filters.active;
}

// The list with value added or, when it is there, removed.
template<typename T>
QList<T> toggled(QList<T> list, const T& value)
{
    // Toggling "latn" in {"latn", "cyrl"} gives {"cyrl"}; toggling it again gives {"cyrl",
    // "latn"}. New values go to the end, so the list keeps the order of choosing. The parameter is
    // a copy, and the caller's list changes only when the result is assigned.
    if (list.contains(value))
        list.removeAll(value);
    else
        list.append(value);
    return list;
}

// "Cyrillic, Greek + 3 more".
QString joined(const QStringList& words)
{
    return FontResultPainter::stylesSummary(words, 2);
}

// Reads the filters when an item is chosen, not when the menu was built, so the edit starts from
// the current ones. The state receives the finished copy in a single call, even when an edit
// changes both weight bounds.
template<typename Edit>
void editFilters(AppState& state, Edit edit)
{
    FontSearchFilters filters = state.fontSearchFilters();
    edit(filters);
    state.setFontSearchFilters(filters);
}

QAction* addCheckable(QMenu* menu, const QString& text, bool checked, std::function<void()> onChosen)
{
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(checked);
    // triggered fires for a user's choice but not for setChecked, so ticking an item during
    // building runs no search. The menu is the context object, which ends the connection when the
    // menu is destroyed. The new checked state is ignored: each handler works out the new value
    // itself.
    QObject::connect(action, &QAction::triggered, menu, [onChosen = std::move(onChosen)] { onChosen(); });
    return action;
}

// Ticked exactly when the filter is not set. Choosing it replaces the filters with a copy lacking
// this one.
void addAny(QMenu* menu, AppState& state, FontFilter filter)
{
    addCheckable(menu, translated(QT_TRANSLATE_NOOP("FontFilterMenus", "Any")), !state.fontSearchFilters().isSet(filter),
                 [&state, filter] { state.setFontSearchFilters(state.fontSearchFilters().without(filter)); });
    menu->addSeparator();
}

// Texts sorted for a menu in the user's language.
void sortForMenu(QList<std::pair<QString, QString>>& entries)
{
    const QCollator collator = makeNameCollator();
    std::sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
}

void buildLanguages(QMenu* menu, AppState& state)
{
    const FaceVocabulary& words = state.fontSearchVocabulary();
    const FontSearchFilters& filters = state.fontSearchFilters();
    QList<std::pair<QString, QString>> scripts;   // (words, tag)
    for (const QString& tag : words.scripts) {
        // DFLT is OpenType's tag for the default script and names no writing system, so neither
        // spelling becomes an item.
        if (tag != QLatin1String("DFLT") && tag != QLatin1String("dflt"))
            scripts.append({OpenTypeNames::scriptName(tag), tag});
    }
    sortForMenu(scripts);
    // Scripts that several tags name (the old and new Indic ones) appear once.
    QStringList shown;
    menu->addSection(translated(QT_TRANSLATE_NOOP("FontFilterMenus", "Scripts")));
    for (const auto& [name, tag] : std::as_const(scripts)) {
        if (shown.contains(name))
            continue;
        shown.append(name);
        // tag is captured by value because the local list it comes from is gone by the time the
        // user clicks.
        addCheckable(menu, name, filters.scripts.contains(tag), [&state, tag] {
            editFilters(state, [&](FontSearchFilters& f) { f.scripts = toggled(f.scripts, tag); });
        });
    }
    QList<std::pair<QString, QString>> languages;
    for (const QString& tag : words.languages)
        languages.append({FontFilterMenus::languageName(tag), tag});
    sortForMenu(languages);
    // Languages get a submenu but belong to the same filter as the scripts above, so items can be
    // ticked in both places; valueText then names the scripts first.
    QMenu* more = menu->addMenu(translated(QT_TRANSLATE_NOOP("FontFilterMenus", "Languages")));
    for (const auto& [name, tag] : std::as_const(languages)) {
        addCheckable(more, name, filters.languages.contains(tag), [&state, tag] {
            editFilters(state, [&](FontSearchFilters& f) { f.languages = toggled(f.languages, tag); });
        });
    }
}

// Each submenu sets one bound and leaves the other open if it was open. Choosing only From Bold
// gives a minimum of 700 and no maximum, which valueText words as "Bold or heavier".
void buildWeights(QMenu* menu, AppState& state)
{
    const FontSearchFilters& filters = state.fontSearchFilters();
    QMenu* from = menu->addMenu(translated(QT_TRANSLATE_NOOP("FontFilterMenus", "From")));
    QMenu* to = menu->addMenu(translated(QT_TRANSLATE_NOOP("FontFilterMenus", "To")));
    for (const Named& weight : weights) {
        const int value = weight.value;
        const QString text = QStringLiteral("%1 (%2)").arg(translated(weight.name)).arg(value);
        // Comparing an empty optional with a number is false, so an open bound leaves its whole
        // submenu unticked.
        addCheckable(from, text, filters.minWeight == value, [&state, value] {
            editFilters(state, [&](FontSearchFilters& f) {
                f.minWeight = value;
                // Keeps the minimum at or below the maximum by moving the other bound along: with
                // 300 to 500 set, choosing From 700 gives 700 to 700. A missing maximum stays
                // missing.
                if (f.maxWeight && *f.maxWeight < value)
                    f.maxWeight = value;
            });
        });
        addCheckable(to, text, filters.maxWeight == value, [&state, value] {
            editFilters(state, [&](FontSearchFilters& f) {
                f.maxWeight = value;
                // The same rule from the other side: with 600 to 900 set, choosing To 400 gives
                // 400 to 400.
                if (f.minWeight && *f.minWeight > value)
                    f.minWeight = value;
            });
        });
    }
}

// Formats and features differ only in their vocabulary, their list in the filters and their item
// texts: a format is shown as its tag, a feature by its name. isFormat makes that choice at each
// step.
void buildTags(QMenu* menu, AppState& state, FontFilter filter)
{
    const FaceVocabulary& words = state.fontSearchVocabulary();
    const FontSearchFilters& filters = state.fontSearchFilters();
    const bool isFormat = filter == FontFilter::format;
    QList<std::pair<QString, QString>> entries;
    for (const QString& tag : isFormat ? words.formats : words.features) {
        // Features that OpenTypeNames counts as required get no item; formats skip this test.
        if (!isFormat && OpenTypeNames::isRequired(tag))
            continue;
        entries.append({isFormat ? tag : OpenTypeNames::featureName(tag), tag});
    }
    sortForMenu(entries);
    for (const auto& [name, tag] : std::as_const(entries)) {
        const bool checked = (isFormat ? filters.formats : filters.features).contains(tag);
        addCheckable(menu, name, checked, [&state, tag, isFormat] {
            editFilters(state, [&](FontSearchFilters& f) {
                // This must be a reference, or the toggled list would be stored in a local and
                // lost.
                QStringList& list = isFormat ? f.formats : f.features;
                list = toggled(list, tag);
            });
        });
    }
}

} // namespace

namespace FontFilterMenus {

QString title(FontFilter filter)
{
    // In FontFilter order.
    static const char* const titles[] = {
        QT_TRANSLATE_NOOP("FontFilterMenus", "Language"), QT_TRANSLATE_NOOP("FontFilterMenus", "Weight"),
        QT_TRANSLATE_NOOP("FontFilterMenus", "Width"),    QT_TRANSLATE_NOOP("FontFilterMenus", "Italic"),
        QT_TRANSLATE_NOOP("FontFilterMenus", "Spacing"),  QT_TRANSLATE_NOOP("FontFilterMenus", "Variable"),
        QT_TRANSLATE_NOOP("FontFilterMenus", "Colour"),   QT_TRANSLATE_NOOP("FontFilterMenus", "Format"),
        QT_TRANSLATE_NOOP("FontFilterMenus", "Feature"),  QT_TRANSLATE_NOOP("FontFilterMenus", "Activation"),
        QT_TRANSLATE_NOOP("FontFilterMenus", "Licence"),  QT_TRANSLATE_NOOP("FontFilterMenus", "Source"),
        QT_TRANSLATE_NOOP("FontFilterMenus", "Contains"),
    };
    // Catches a filter added without a title, but not a title in the wrong place: the array is
    // indexed by the enum's value, so a new entry must stand at its filter's position.
    static_assert(std::size(titles) == fontFilterKinds);
    return translated(titles[int(filter)]);
}

QString valueText(FontFilter filter, const FontSearchFilters& filters, const AppState& state)
{
    // The cases below dereference optionals without testing them first, so this check has to come
    // before the switch.
    if (!filters.isSet(filter))
        return {};
    switch (filter) {
    case FontFilter::language: {
        QStringList words;
        for (const QString& tag : filters.scripts)
            words.append(OpenTypeNames::scriptName(tag));
        for (const QString& tag : filters.languages)
            words.append(languageName(tag));
        return joined(words);
    }
    case FontFilter::weight: {
        if (filters.minWeight && filters.maxWeight) {
            // Equal bounds read as one weight: 700 and 700 give "Bold", not "Bold to Bold".
            if (*filters.minWeight == *filters.maxWeight)
                return weightName(*filters.minWeight);
            return translated(QT_TRANSLATE_NOOP("FontFilterMenus", "%1 to %2"))
                .arg(weightName(*filters.minWeight), weightName(*filters.maxWeight));
        }
        if (filters.minWeight)
            return translated(QT_TRANSLATE_NOOP("FontFilterMenus", "%1 or heavier")).arg(weightName(*filters.minWeight));
        // Reached with no minimum, so the maximum must be present; that rests on isSet being true
        // for weight only when at least one bound is.
        return translated(QT_TRANSLATE_NOOP("FontFilterMenus", "%1 or lighter")).arg(weightName(*filters.maxWeight));
    }
    case FontFilter::width: return widthName(*filters.width);
    case FontFilter::italic:
    case FontFilter::monospace:
    case FontFilter::variable:
    case FontFilter::color:
    case FontFilter::active: {
        const Choice choice = choiceOf(filter);
        // flagOf needs filters it may change, and these are const.
        FontSearchFilters copy = filters;
        // The star reads the stored answer, not whether there is one: a flag holding false gives
        // the "no" text, such as "Upright".
        return translated(*flagOf(copy, filter) ? choice.yes : choice.no);
    }
    case FontFilter::format: return joined(filters.formats);
    case FontFilter::feature: {
        QStringList words;
        for (const QString& tag : filters.features)
            words.append(OpenTypeNames::featureName(tag));
        return joined(words);
    }
    case FontFilter::license: {
        QStringList words;
        for (LicenseStatus status : filters.licenseStatuses)
            words.append(LicenseStatuses::rawValue(status));
        return joined(words);
    }
    case FontFilter::source: {
        QStringList words;
        // Goes through the state's sources instead of the chosen ids, because the names are found
        // there. The words follow the state's order, and an id without a matching source adds
        // nothing.
        for (const FolderSource& source : state.sources()) {
            if (filters.sources.contains(source.id))
                words.append(source.name);
        }
        return joined(words);
    }
    case FontFilter::contains: return filters.contains;
    }
    return {};
}

// Every menu starts with "Any"; contains gets nothing more. The menu has no parent, so the caller
// owns it through the returned pointer and must keep it alive while it is open.
std::unique_ptr<QMenu> build(FontFilter filter, AppState& state)
{
    auto menu = std::make_unique<QMenu>();
    menu->setToolTipsVisible(true);
    addAny(menu.get(), state, filter);
    const FontSearchFilters& filters = state.fontSearchFilters();
    switch (filter) {
    case FontFilter::language: buildLanguages(menu.get(), state); break;
    case FontFilter::weight: buildWeights(menu.get(), state); break;
    case FontFilter::width:
        for (const Named& width : widths) {
            const int value = width.value;
            addCheckable(menu.get(), translated(width.name), filters.width == value, [&state, value] {
                // A face has one width, so an item replaces the value instead of toggling it.
                // Choosing the ticked width again keeps it; "Any" is what clears it.
                editFilters(state, [&](FontSearchFilters& f) { f.width = value; });
            });
        }
        break;
    case FontFilter::italic:
    case FontFilter::monospace:
    case FontFilter::variable:
    case FontFilter::color:
    case FontFilter::active: {
        const Choice choice = choiceOf(filter);
        FontSearchFilters copy = filters;
        // An unset flag equals neither true nor false, so both items stay unticked and "Any"
        // carries the tick.
        const std::optional<bool> now = flagOf(copy, filter);
        for (const bool value : {true, false}) {
            addCheckable(menu.get(), translated(value ? choice.yes : choice.no), now == value, [&state, filter, value] {
                editFilters(state, [&](FontSearchFilters& f) { flagOf(f, filter) = value; });
            });
        }
        break;
    }
    case FontFilter::format:
    case FontFilter::feature: buildTags(menu.get(), state, filter); break;
    case FontFilter::license:
        for (LicenseStatus status : LicenseStatuses::allCases()) {
            // The raw value serves as the item text without translation, just as in valueText.
            addCheckable(menu.get(), LicenseStatuses::rawValue(status), filters.licenseStatuses.contains(status), [&state, status] {
                editFilters(state, [&](FontSearchFilters& f) { f.licenseStatuses = toggled(f.licenseStatuses, status); });
            });
        }
        break;
    case FontFilter::source:
        for (const FolderSource& source : state.sources()) {
            // Copied because source refers into the state's list, which may change before the item
            // is chosen.
            const QUuid id = source.id;
            addCheckable(menu.get(), source.name, filters.sources.contains(id), [&state, id] {
                editFilters(state, [&](FontSearchFilters& f) { f.sources = toggled(f.sources, id); });
            });
        }
        break;
    case FontFilter::contains: break;
    }
    return menu;
}

QString languageName(const QString& tag)
{
    const QString language = tag.section(QLatin1Char('-'), 0, 0);
    // Takes everything after the first hyphen: "zh-tw" gives "tw", and "ru" gives an empty text,
    // which ends in the plain language name below.
    const QString territory = tag.section(QLatin1Char('-'), 1);
    const QLocale::Language known = QLocale::codeToLanguage(language);
    // AnyLanguage is Qt's answer for a code it does not know, and C is a locale without a real
    // language, so the tag is more telling than either name.
    if (known == QLocale::AnyLanguage || known == QLocale::C)
        return tag;
    const QString name = QLocale::languageToString(known);
    if (territory.isEmpty())
        return name;
    // Upper case is for the lookup only. If the territory is unknown, the brackets hold the tag's
    // own spelling.
    const QLocale::Territory where = QLocale::codeToTerritory(territory.toUpper());
    return where == QLocale::AnyTerritory ? QStringLiteral("%1 (%2)").arg(name, territory)
                                          : QStringLiteral("%1 (%2)").arg(name, QLocale::territoryToString(where));
}

// Matches exactly and does not round to the nearest class: 400 gives "Regular", 450 gives "450".
QString weightName(int weight)
{
    for (const Named& named : weights) {
        if (named.value == weight)
            return translated(named.name);
    }
    return QString::number(weight);
}

QString widthName(int width)
{
    for (const Named& named : widths) {
        if (named.value == width)
            return translated(named.name);
    }
    return QString::number(width);
}

} // namespace FontFilterMenus

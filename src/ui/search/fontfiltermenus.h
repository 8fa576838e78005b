// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "index/familysearch.h"

#include <QMenu>
#include <QString>

#include <memory>

class AppState;

// The words and menus of the font search's filters. Each menu is built afresh from the
// state when it opens; choosing an item sets the state's filters at once (the search
// runs again). "Any" clears the filter.
namespace FontFilterMenus {

// The filter's name on its button when nothing is chosen ("Language", "Weight"...).
QString title(FontFilter filter);
// What is chosen, in words ("Cyrillic, Greek", "Bold to Black", "Monospaced"); empty
// when the filter is not set.
QString valueText(FontFilter filter, const FontSearchFilters& filters, const AppState& state);
// The menu of a filter. Not for FontFilter::contains, which has a field of its own.
std::unique_ptr<QMenu> build(FontFilter filter, AppState& state);

// A fontconfig language tag in words: "ru" gives "Russian", "zh-tw" "Chinese (Taiwan)";
// the tag itself when the locale data does not know it.
QString languageName(const QString& tag);
// The usual name of a weight class ("Regular" for 400) and of a width class ("Condensed"
// for 3), the number for others.
QString weightName(int weight);
QString widthName(int width);

} // namespace FontFilterMenus

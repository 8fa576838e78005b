// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Words for what a font's layout tables name by tag: features, scripts and languages.
namespace OpenTypeNames {

// A feature in words: the font's own name when it gives one ("Single-storey a"), else
// the registered name ("Standard Ligatures", "Stylistic Set 3", "Character Variant 12"),
// else the tag itself. Leading and trailing spaces of the font's name are dropped.
QString featureName(const QString& tag, const QString& fontName = {});

// Whether the shaper applies the feature when it is not asked about it, so that its
// switch starts on ("liga", "kern", "calt"...).
bool isOnByDefault(const QString& tag);

// Whether the feature is one the shaper needs for the script to come out right (marks,
// joining forms, reordering) rather than a choice of style; such features are not
// offered as switches.
bool isRequired(const QString& tag);

// A script tag in words ("cyrl" gives "Cyrillic"), or the tag when unknown.
QString scriptName(const QString& tag);
// A language system tag in words ("SRB " gives "Serbian"), or the tag when unknown.
QString languageName(const QString& tag);

} // namespace OpenTypeNames

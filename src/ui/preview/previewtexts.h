// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <algorithm>

struct VariationAxis;

// The texts of the preview pane that follow a rule.
namespace PreviewTexts {

// An axis value as the slider row shows it: for an axis whose range (max - min) is
// greater than 10, the whole-number part (cut toward zero: 449.9 gives "449");
// otherwise one decimal ("0.5"). A value that is not finite shows "–".
QString formatAxisValue(double value, const VariationAxis& axis);

// The size row's label: the whole-number part of size and " pt" ("36 pt").
QString sizeLabel(double size);

// The grid's Type row for a font with axisCount axes: "Variable Font (1 axis)",
// "Variable Font (3 axes)".
QString variableFontType(qsizetype axisCount);

// The slider's range for the sample size, in points.
inline constexpr double minimumSize = 12;
inline constexpr double maximumSize = 96;

// The sizes of a waterfall, smallest first.
inline constexpr double waterfallSizes[] = {9, 10, 11, 12, 14, 18, 24, 36, 48, 72, 96};

// The size a stored preference is shown and drawn at: the slider's range holds it, so
// a hand-edited or corrupted value can neither draw a page-sized glyph nor show a
// number the slider cannot reach. Not finite counts as the default 36.
double displayedSize(double stored);

} // namespace PreviewTexts

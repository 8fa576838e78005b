// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include "services/samplerenderer.h"

#include <QHash>

class QPainter;

// Family names laid out in their own faces, kept for the life of a list: a row painted
// again (scrolling back, hovering) fills the kept outlines and neither shapes the name
// nor needs the font's bytes, which the registry may have let go of meanwhile.
class FamilyNameOutlines final
{
public:
    // The renderer must outlive the cache.
    explicit FamilyNameOutlines(SampleRenderer& renderer) : renderer(renderer) {}
    const SampleLayout& layout(const QString& samplePath, const QString& name, double pixelSize);

private:
    // More names than a few screens show; beyond it the cache starts again.
    static constexpr qsizetype capacity = 2048;
    SampleRenderer& renderer;
    QHash<QString, SampleLayout> kept;
};

// Paints the parts of a font search row that the pane rows do not have: a family's
// name in the family's own face, and the texts of its detail line.
class FontResultPainter final
{
public:
    // "Regular, Italic, Bold + 9 more": the first shown styles and how many others.
    static QString stylesSummary(const QStringList& styles, int shown = 3);
    // The styles summary and the file count: "Regular, Bold · 2 files".
    static QString familyDetail(const QStringList& styles, int fileCount);

    // The name on one line in rect, drawn with the font at samplePath when outlines are
    // given and that font has every character of the name; otherwise, and when drawn
    // in its own face it would not fit, in the interface's row name font. Returns
    // whether the own face was used.
    static bool paintFamilyName(QPainter* painter, const QRect& rect, const QString& name, FamilyNameOutlines* outlines,
                                const QString& samplePath, const QColor& color);
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/fontresultpainter.h"

#include "ui/kit/counttext.h"
#include "ui/kit/panerowpainter.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

// Builds the texts of a family's detail line and draws its name, in its own face where possible.
// familyDetail() joins the summary from stylesSummary() with the file count. paintFamilyName()
// takes outlines from FamilyNameOutlines::layout(), which asks the renderer just for names it has
// not kept, and falls back to elided text in the interface font when they are unusable.
QString FontResultPainter::stylesSummary(const QStringList& styles, int shown)
{
    const QString listed = styles.mid(0, shown).join(QCoreApplication::translate("FontResultPainter", ", "));
    // Twelve styles with three shown leave 9 more; two styles give -1, and the plain list is
    // returned.
    const int more = int(styles.size()) - shown;
    if (more <= 0)
        return listed;
    return CountText::withEnglishPlural(
        QCoreApplication::translate("FontResultPainter", "%1 + %n more", nullptr, more), more).arg(listed);
}

QString FontResultPainter::familyDetail(const QStringList& styles, int fileCount)
{
    const QString files = CountText::withEnglishPlural(
        QCoreApplication::translate("FontResultPainter", "%n file(s)", nullptr, fileCount), fileCount);
    if (styles.isEmpty())
        return files;
    return QCoreApplication::translate("FontResultPainter", "%1 \u00b7 %2").arg(stylesSummary(styles), files);
}

// The returned reference points into the cache. Use it before the next call, which may empty or
// grow the hash.
const SampleLayout& FamilyNameOutlines::layout(const QString& samplePath, const QString& name, double pixelSize)
{
    // The null characters keep path and name apart, so "a" with "bc" differs from "ab" with "c".
    // The size is part of the key because outlines are laid out for one size.
    const QString key = samplePath + QChar(0) + name + QChar(0) + QString::number(pixelSize);
    if (const auto known = kept.constFind(key); known != kept.constEnd())
        return *known;
    if (kept.size() >= capacity)
        kept.clear();
    SampleStyle style;
    style.font = samplePath;
    style.pointSize = pixelSize;
    // Whatever the renderer returns is kept, even a layout whose font was not found, until the
    // cache is emptied.
    return *kept.insert(key, renderer.layout(style, name));
}

bool FontResultPainter::paintFamilyName(QPainter* painter, const QRect& rect, const QString& name,
                                        FamilyNameOutlines* outlines, const QString& samplePath, const QColor& color)
{
    const QFont interfaceFont = PaneRowPainter::nameFont();
    if (outlines && !samplePath.isEmpty()) {
        // The face's own em at the interface font's size: its letters then stand as tall
        // as the other rows' names, give or take the face's proportions.
        const double pixelSize = interfaceFont.pixelSize() > 0 ? interfaceFont.pixelSize() * 1.1
                                                               : QFontMetricsF(interfaceFont).height() * 0.85;
        const SampleLayout& layout = outlines->layout(samplePath, name, pixelSize);
        if (layout.fontFound && layout.missingGlyphs == 0 && layout.width <= rect.width() && layout.lineHeight > 0) {
            // Centres the line: a height of 16 in a rect of 20 starts 2 below its top.
            const qreal top = rect.top() + (rect.height() - layout.lineHeight) / 2;
            painter->save();
            // Strokes can reach beyond a font's line height; the clip keeps them off the
            // neighbouring rows.
            painter->setClipRect(rect);
            layout.draw(*painter, QPointF(rect.left(), top), color);
            painter->restore();
            return true;
        }
    }
    painter->save();
    painter->setFont(interfaceFont);
    painter->setPen(color);
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(interfaceFont).elidedText(name, Qt::ElideRight, rect.width()));
    painter->restore();
    return false;
}

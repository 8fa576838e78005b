// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/samplerenderer.h"

#include <QList>
#include <QWidget>

#include <optional>

// The sample text at every size of PreviewTexts::waterfallSizes, smallest first, one
// line each with its size in the margin. A line longer than the widget is cut at its
// right edge rather than wrapped, so that the sizes line up as one column. Drawn by our
// renderer like SampleTextView, in the primary text colour; Ctrl+C copies the text.
class WaterfallView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WaterfallView)

public:
    // The renderer must outlive the view.
    explicit WaterfallView(SampleRenderer& renderer, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // The style's size is ignored: each line has its own.
    void setStyle(const SampleStyle& style);
    const SampleStyle& style() const { return m_style; }

    // The sizes drawn, and where each line's baseline box starts (for tests).
    QList<double> sizes() const;
    QRect lineRect(int line) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void copy() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QList<SampleLayout>& layouts() const;
    void invalidate();

    SampleRenderer& m_renderer;
    QString m_text;
    SampleStyle m_style;
    // Unwrapped, so they do not depend on the width: a resize only repaints.
    mutable std::optional<QList<SampleLayout>> m_layouts;
    int m_lastHeight = -1;
};

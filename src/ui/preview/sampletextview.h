// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/samplerenderer.h"

#include <QWidget>

#include <optional>

// Text drawn in the previewed font by our own renderer, wrapped to the widget's width,
// in the primary text colour. Its height follows the text (heightForWidth). The text
// cannot be selected like a label's, because it is glyph outlines, not a text widget:
// its context menu and Ctrl+C copy the whole text as typed.
//
// Characters the font has no glyph for are drawn with the font's own missing-glyph box;
// no other font stands in, because the user is judging this font.
class SampleTextView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SampleTextView)

public:
    // The renderer must outlive the view.
    explicit SampleTextView(SampleRenderer& renderer, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setStyle(const SampleStyle& style);
    const SampleStyle& style() const { return m_style; }

    // Whether the last layout found the font; false before the first layout.
    bool fontFound();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Copies the text to the clipboard.
    void copy() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const SampleLayout& layoutFor(int width) const;
    void invalidate();

    SampleRenderer& m_renderer;
    QString m_text;
    SampleStyle m_style;
    // Layout is the costly part (shaping and outlines); one for the last width asked.
    mutable std::optional<SampleLayout> m_layout;
    mutable int m_layoutWidth = -1;
    int m_lastHeight = -1;
};

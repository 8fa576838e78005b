// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/harfbuzzface.h"
#include "services/samplerenderer.h"

#include <QAbstractItemView>
#include <QWidget>

#include <memory>

class GlyphMapDelegate;
class GlyphMapModel;
class InputField;
class QComboBox;
class QListView;
class QModelIndex;
class QToolButton;
class RoleLabel;

// The glyph map of the preview pane: a header that opens and closes it (closed at
// first), and when open a search field, a list of the font's Unicode blocks with their
// coverage to jump by, a grid of every glyph, and a line that names the glyph under the
// pointer ("U+0416 CYRILLIC CAPITAL LETTER ZHE"). Clicking a mapped glyph, or Return or
// Ctrl+C on it, copies its character. The grid draws only the cells in view; the rows
// are made when the map is first opened.
class GlyphMapSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlyphMapSection)

public:
    // The renderer must outlive the section.
    explicit GlyphMapSection(SampleRenderer& renderer, QWidget* parent = nullptr);
    ~GlyphMapSection() override;

    // The face whose glyphs to list and the style (font and axes) to draw them in. The
    // face is held weakly: once it is gone, opening the map shows nothing.
    void setFace(const std::shared_ptr<const HarfBuzzFace>& face, const SampleStyle& style);
    void setStyle(const SampleStyle& style);

    bool isOpen() const;
    void setOpen(bool open);

    QToolButton* header() const { return m_header; }
    InputField* searchField() const { return m_search; }
    QComboBox* blockBox() const { return m_blocks; }
    QListView* grid() const { return m_grid; }
    GlyphMapModel* model() const { return m_model; }
    RoleLabel* statusLabel() const { return m_status; }

private:
    void fill();
    void showGlyph(const QModelIndex& index);
    void copyGlyph(const QModelIndex& index);
    void search(bool next);
    void jumpToBlock(int item);
    void scrollToCurrent(QAbstractItemView::ScrollHint hint);

    SampleRenderer& m_renderer;
    std::weak_ptr<const HarfBuzzFace> m_face;
    bool m_filled = false;
    QToolButton* m_header = nullptr;
    QWidget* m_body = nullptr;
    InputField* m_search = nullptr;
    QComboBox* m_blocks = nullptr;
    QListView* m_grid = nullptr;
    GlyphMapModel* m_model = nullptr;
    GlyphMapDelegate* m_delegate = nullptr;
    RoleLabel* m_status = nullptr;
};

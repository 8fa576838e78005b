// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/cancellationtoken.h"
#include "model/fontnode.h"
#include "services/fontmetadata.h"
#include "services/fontregistry.h"
#include "services/samplerenderer.h"

#include <QHash>
#include <QList>
#include <QScrollArea>

#include <memory>
#include <optional>

class AppState;
class AxisSlider;
class FeaturesSection;
class GlyphMapSection;
class QToolButton;
class WaterfallView;
class InputField;
class MetadataSection;
class NameRivalNote;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;
class RoleLabel;
class SampleTextView;
class ValueSlider;

// The preview of one font file: its names and file facts, the activation button, the
// shared sample text at the shared size, a slider per variation axis and the
// character set. One pane shows one font from creation to destruction; the host makes
// a new pane for the next font, so a pane never shows another font's metadata.
//
// Loading starts when the pane is first shown and ends in one of three states:
//   loading  file name, "Loading font…", button, text field and size row
//   loaded   names and grid, button, field, size row, sample, axes if any, character set
//   failed   file name, "Unable to read font metadata", button, field, size row,
//            "Unable to preview this font"
// While the font is inactive and another file answers one of its names, a line under the
// names says which (NameRivalNote).
//
// A font whose metadata was read but that our renderer cannot draw shows the loaded
// grid with "Unable to preview this font" and no character set. A result that arrives
// after the pane is gone changes nothing. Nothing is printed.
//
// The sample and character set are drawn from the file at the pane's path, never
// looked up by PostScript name, since two files can share one. The font's bytes are
// pinned in the registry for the pane's life.
//
// With the waterfall on (the state's showsWaterfall, switched beside the size slider)
// the sample shows at a row of sizes instead of at the preview size. The OpenType
// features, script and language chosen below the axes apply to the sample and the
// waterfall; like the axis values they are the pane's own.
//
// The glyph map below the character set is closed until the user opens it.
//
// Axis values are the pane's own: every axis starts at the middle of its range, "Reset
// to Defaults" moves each to its default. The preview text and size are the
// application state's and shared by every pane.
class FontPreviewView final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FontPreviewView)

public:
    FontPreviewView(AppState& appState, FontNode fontNode, QWidget* parent = nullptr);
    ~FontPreviewView() override;

    const FontNode& fontNode() const { return m_fontNode; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<FontMetadata>& metadata() const { return m_metadata; }
    // Whether the sample is drawn: metadata was read and the renderer has the file.
    bool canDrawSample() const { return m_canDraw; }
    const QHash<quint32, double>& axisValues() const { return m_axisValues; }

    // Moves one axis as its slider would, and the slider with it: a value outside the
    // axis's range stops at its end. An id the font has no axis for changes nothing.
    void setAxisValue(quint32 axisId, double value);

    // How the sample is drawn at a size, with the current axis values.
    SampleStyle sampleStyle(double pointSize) const;

    // The four lines of the character set.
    static const QStringList& characterSetLines();

    // Parts, for the host and for tests.
    MetadataSection* metadataSection() const { return m_metadataSection; }
    NameRivalNote* nameRivalNote() const { return m_rivalNote; }
    InputField* previewField() const { return m_field; }
    QLabel* sizeLabel() const;
    QSlider* sizeSlider() const;
    SampleTextView* sampleView() const { return m_sample; }
    QLabel* unableLabel() const;
    QList<AxisSlider*> axisSliders() const { return m_axisSliders; }
    QPushButton* resetButton() const { return m_resetButton; }
    QList<SampleTextView*> characterSetViews() const { return m_characterSet; }
    QWidget* axesSection() const { return m_axesSection; }
    QWidget* characterSetSection() const { return m_characterSetSection; }
    QToolButton* waterfallButton() const { return m_waterfallButton; }
    WaterfallView* waterfallView() const { return m_waterfall; }
    FeaturesSection* featuresSection() const { return m_features; }
    GlyphMapSection* glyphMapSection() const { return m_glyphMap; }

Q_SIGNALS:
    // Loading ended, in the loaded or the failed state.
    void loadFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildPreviewSection(QWidget* parent);
    QWidget* buildCharacterSetSection(QWidget* parent);
    void startLoading();
    void applyResult(std::optional<FontMetadata> result);
    void rebuildAxes();
    void applyAxisValue(quint32 axisId, double value);
    void resetAxes();
    void showPreviewText();
    void showPreviewSize();
    void showActivationState();
    void showWaterfall();
    void updateSampleStyles();
    void updateVisibility();
    void applyButtonColours();

    AppState& m_appState;
    FontNode m_fontNode;
    FontRegistry::Pin m_pin;
    CancellationToken m_token;
    bool m_started = false;

    bool m_isLoading = true;
    std::optional<FontMetadata> m_metadata;
    bool m_canDraw = false;
    QHash<quint32, double> m_axisValues;

    std::unique_ptr<SampleRenderer> m_renderer;
    MetadataSection* m_metadataSection = nullptr;
    NameRivalNote* m_rivalNote = nullptr;
    InputField* m_field = nullptr;
    RoleLabel* m_sizeLabel = nullptr;
    ValueSlider* m_sizeSlider = nullptr;
    SampleTextView* m_sample = nullptr;
    QToolButton* m_waterfallButton = nullptr;
    WaterfallView* m_waterfall = nullptr;
    FeaturesSection* m_features = nullptr;
    GlyphMapSection* m_glyphMap = nullptr;
    QWidget* m_unableBox = nullptr;
    RoleLabel* m_unable = nullptr;
    QWidget* m_axesSection = nullptr;
    QVBoxLayout* m_axesLayout = nullptr;
    QList<AxisSlider*> m_axisSliders;
    QPushButton* m_resetButton = nullptr;
    QWidget* m_characterSetSection = nullptr;
    QList<SampleTextView*> m_characterSet;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/fontmetadata.h"
#include "services/samplerenderer.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <memory>

class AppState;
class AxisSlider;
class ComparisonStrip;
class ComparisonStripList;
class FeaturesSection;
class InputField;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class RoleLabel;
class ValueSlider;

// The comparison pane: the compared fonts one strip each, in the state's order, with
// the shared sample text, size and waterfall switch of the preview pane above them,
// one slider for each axis that every readable compared font has (by tag; its range
// spans all of theirs, and each font clamps to its own), and the OpenType features that
// any of them has. A strip is made once per font and kept while the font is compared, so
// a reorder or an added font does not read the others again.
class ComparisonView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComparisonView)

public:
    explicit ComparisonView(AppState& state, QWidget* parent = nullptr);
    ~ComparisonView() override;

    QList<ComparisonStrip*> strips() const;
    ComparisonStrip* stripFor(const QString& path) const;
    QList<AxisSlider*> sharedAxisSliders() const { return m_sharedSliders; }
    AxisSlider* sharedAxisSlider(const QString& tag) const;
    // Moves a shared axis as its slider would.
    void setSharedAxisValue(const QString& tag, double value);
    FeaturesSection* featuresSection() const { return m_features; }
    InputField* previewField() const { return m_field; }
    ValueSlider* sizeSlider() const { return m_sizeSlider; }
    QToolButton* waterfallButton() const { return m_waterfallButton; }
    QPushButton* clearButton() const { return m_clear; }
    ComparisonStripList* stripList() const { return m_list; }
    SampleRenderer& renderer() const { return *m_renderer; }

Q_SIGNALS:
    // Every strip has finished loading (also when there is none).
    void loadFinished();

private:
    void syncStrips();
    void rebuildShared();
    void pushShared();
    void showPreviewSize();
    void showCount();

    AppState& m_state;
    std::unique_ptr<SampleRenderer> m_renderer;
    QHash<QString, ComparisonStrip*> m_strips;
    QList<VariationAxis> m_sharedAxes;
    QHash<QString, double> m_sharedValues;
    QList<AxisSlider*> m_sharedSliders;

    RoleLabel* m_count = nullptr;
    QPushButton* m_clear = nullptr;
    InputField* m_field = nullptr;
    RoleLabel* m_sizeLabel = nullptr;
    ValueSlider* m_sizeSlider = nullptr;
    QToolButton* m_waterfallButton = nullptr;
    QWidget* m_axesBox = nullptr;
    QVBoxLayout* m_axesLayout = nullptr;
    FeaturesSection* m_features = nullptr;
    QScrollArea* m_scroll = nullptr;
    ComparisonStripList* m_list = nullptr;
};

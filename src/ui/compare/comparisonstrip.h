// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/cancellationtoken.h"
#include "services/fontmetadata.h"
#include "services/fontregistry.h"
#include "services/samplerenderer.h"

#include <QFrame>
#include <QHash>
#include <QPoint>

#include <optional>

class AxisSlider;
class FontPreviewService;
class QToolButton;
class QVBoxLayout;
class RoleLabel;
class SampleTextView;
class WaterfallView;

// One font of the comparison: its name, a remove button, sliders for its axes that not
// every compared font shares, and the sample drawn from its file by path. The font's
// bytes are pinned while the strip lives; its metadata is read through the preview
// service when the strip is made, and a font that cannot be read shows its file name
// and "Unable to preview this font".
//
// The strip takes keyboard focus: Return opens the font in the browser, Delete removes
// it, Ctrl+Up and Ctrl+Down move it. A drag that starts on the strip carries its path
// (as text) and its place in the comparison, for the list to reorder.
class ComparisonStrip final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComparisonStrip)

public:
    static QString dragFormat() { return QStringLiteral("application/x-quillery-comparison-strip"); }

    ComparisonStrip(const QString& path, FontRegistry& registry, FontPreviewService& service,
                    SampleRenderer& renderer, QWidget* parent = nullptr);
    ~ComparisonStrip() override;

    const QString& path() const { return m_path; }
    bool isLoading() const { return m_isLoading; }
    bool canDraw() const { return m_canDraw; }
    const std::optional<FontMetadata>& metadata() const { return m_metadata; }

    // What every compared font shares, set by the comparison: the text, the size, the
    // shared axis values (tag to value), the features, and whether to show a waterfall.
    // Axes listed as shared get no slider of their own here.
    void setShared(const QString& text, double pointSize, const QHash<QString, double>& axes,
                   const QMap<QString, int>& features, bool waterfall);

    SampleStyle sampleStyle() const;
    QToolButton* removeButton() const { return m_remove; }
    QList<AxisSlider*> ownAxisSliders() const { return m_ownSliders; }
    SampleTextView* sampleView() const { return m_sample; }
    WaterfallView* waterfallView() const { return m_waterfall; }
    QString displayName() const;

Q_SIGNALS:
    void loadFinished();
    void removeRequested(const QString& path);
    void openRequested(const QString& path);
    // Ctrl+Up (by -1) or Ctrl+Down (by 1).
    void moveRequested(const QString& path, int by);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyResult(std::optional<FontMetadata> result);
    void rebuildOwnAxes();
    void updateStyles();
    void updateFrame();

    QString m_path;
    FontRegistry& m_registry;
    FontRegistry::Pin m_pin;
    CancellationToken m_token;
    SampleRenderer& m_renderer;
    bool m_isLoading = true;
    bool m_canDraw = false;
    std::optional<FontMetadata> m_metadata;
    QHash<QString, double> m_ownAxes;
    QHash<QString, double> m_sharedAxes;
    QMap<QString, int> m_features;
    double m_pointSize = 36;
    bool m_waterfallOn = false;
    QPoint m_pressAt;

    RoleLabel* m_name = nullptr;
    RoleLabel* m_unable = nullptr;
    QToolButton* m_remove = nullptr;
    QVBoxLayout* m_ownAxesLayout = nullptr;
    QList<AxisSlider*> m_ownSliders;
    SampleTextView* m_sample = nullptr;
    WaterfallView* m_waterfall = nullptr;
};

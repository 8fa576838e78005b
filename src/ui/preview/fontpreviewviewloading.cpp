// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the font and the axis values: the part of FontPreviewView that changes its
// state.
#include "ui/preview/fontpreviewview.h"

#include "model/fileurl.h"
#include "services/fontpreviewservice.h"
#include "state/appstate.h"
#include "ui/kit/colors.h"
#include "ui/kit/rolelabel.h"
#include "ui/kit/typography.h"
#include "ui/preview/axisslider.h"
#include "ui/preview/featuressection.h"
#include "ui/preview/glyphmapsection.h"
#include "ui/preview/waterfallview.h"
#include "ui/preview/metadatasection.h"
#include "ui/preview/previewtexts.h"
#include "ui/preview/sampletextview.h"

#include <QPointer>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Reads the font's metadata asynchronously and then settles the pane: axis values, whether the
// font can be drawn, sliders, styles and visible sections, in that order, before loadFinished is
// emitted. The values in m_axisValues, keyed by axis id, are what the drawing uses; the sliders
// mirror them. A changed value ends in updateSampleStyles(), which builds new styles through
// sampleStyle() and hands them to the sample, waterfall, character set and glyph map.
constexpr double characterSetSize = 20;

// The parameters are taken by value because the coroutine outlives the caller's stack frame, where
// references would dangle. The member function comes in as an argument since this free function
// could not name the private applyResult() itself. A QCoro task starts running at the call, so
// startLoading() can drop the returned one. The service pointer is used only before the wait.
QCoro::Task<> loadInto(QPointer<FontPreviewView> view, FontPreviewService* service, QUrl url,
                       CancellationToken token,
                       void (FontPreviewView::*apply)(std::optional<FontMetadata>))
{
    auto request = service->load(url, token);
    std::optional<FontMetadata> result = co_await request;
    // The pane may be gone, or going: then nothing changes.
    if (!view || token.isCancelled())
        co_return;
    (view.data()->*apply)(std::move(result));
}
} // namespace

void FontPreviewView::startLoading()
{
    m_isLoading = true;
    // A free coroutine over a guarded pointer: the pane can be destroyed while the
    // service reads the file.
    loadInto(QPointer<FontPreviewView>(this), &m_appState.previewService(),
             m_fontNode.url(), m_token, &FontPreviewView::applyResult);
}

void FontPreviewView::applyResult(std::optional<FontMetadata> result)
{
    m_metadata = std::move(result);
    m_isLoading = false;
    m_axisValues.clear();
    if (m_metadata) {
        // The middle of the range, which need not be the default: an axis from 100 to 900 starts
        // at 500 even if its default is 400.
        for (const VariationAxis& axis : m_metadata->variationAxes)
            m_axisValues.insert(axis.id, (axis.minValue + axis.maxValue) * 0.5);
        m_metadataSection->showMetadata(*m_metadata);
    } else {
        m_metadataSection->showFailed(m_fontNode.name());
    }
    // Drawn from the file itself: the registry finds it by the pane's own path.
    const std::shared_ptr<const RegisteredFont> registered = m_appState.fontRegistry().findByPath(m_fontNode.id());
    // Metadata can be read while the registry has no entry for the path. The names and axes then
    // show, with the notice in place of the sample.
    m_canDraw = m_metadata && registered != nullptr;
    if (m_canDraw && registered->face) {
        m_features->setFeatures(registered->face->layoutFeatures());
        m_features->setScripts(registered->face->layoutScripts());
        // Follows setFeatures() and setScripts() because sampleStyle() reads the section's choices
        // back. The size of 0 has no effect here: the glyph map's delegate puts in its own.
        m_glyphMap->setFace(registered->face, sampleStyle(0));
    }
    // Needs m_axisValues filled, since the new sliders take their positions from it.
    rebuildAxes();
    updateSampleStyles();
    updateVisibility();
    // Emitted last, so a listener finds the styles and visibility already in their final state.
    Q_EMIT loadFinished();
}

SampleStyle FontPreviewView::sampleStyle(double pointSize) const
{
    SampleStyle style;
    style.font = m_fontNode.id();
    style.pointSize = pointSize;
    if (m_metadata) {
        // The pane keeps values by axis id but the style wants them by tag, so the metadata serves
        // as the link. An axis with no stored value is left out of the style.
        for (const VariationAxis& axis : m_metadata->variationAxes) {
            if (const auto found = m_axisValues.constFind(axis.id); found != m_axisValues.constEnd())
                style.axes.insert(axis.tag, *found);
        }
    }
    style.features = m_features->features();
    style.script = m_features->script();
    style.language = m_features->language();
    return style;
}

void FontPreviewView::rebuildAxes()
{
    // Sliders go first: a deleted widget leaves its layout by itself, so the loop below does not
    // meet a pointer to one.
    qDeleteAll(m_axisSliders);
    m_axisSliders.clear();
    while (QLayoutItem* item = m_axesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_resetButton = nullptr;
    if (!m_metadata || m_metadata->variationAxes.isEmpty())
        return;

    m_axesLayout->addWidget(new RoleLabel(tr("Variable Font Axes"), Typography::Style::caption,
                                          RoleLabel::Role::secondary, m_axesSection));
    for (const VariationAxis& axis : m_metadata->variationAxes) {
        auto* slider = new AxisSlider(axis, m_axesSection);
        // Set before the signal is connected, so placing the slider does not count as a change and
        // restyle the views.
        slider->setValue(m_axisValues.value(axis.id, axis.defaultValue));
        connect(slider, &AxisSlider::valueChanged, this, &FontPreviewView::applyAxisValue);
        m_axesLayout->addWidget(slider);
        m_axisSliders.append(slider);
    }
    m_resetButton = new QPushButton(tr("Reset to Defaults"), m_axesSection);
    m_resetButton->setFlat(true);
    // Borderless also means no padding, so the text lines up with the labels above it;
    // keyboard focus shows as an accent line under the text, in room kept for it.
    m_resetButton->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; padding: 0 0 1px 0; text-align: left; }"
        "QPushButton:focus { padding-bottom: 0; border-bottom: 1px solid palette(highlight); }"));
    m_resetButton->setFont(Typography::font(Typography::Style::caption));
    m_resetButton->setCursor(Qt::PointingHandCursor);
    connect(m_resetButton, &QPushButton::clicked, this, &FontPreviewView::resetAxes);
    applyButtonColours();
    auto* row = new QHBoxLayout;
    row->addWidget(m_resetButton);
    row->addStretch(1);
    m_axesLayout->addLayout(row);
}

void FontPreviewView::setAxisValue(quint32 axisId, double value)
{
    for (AxisSlider* slider : std::as_const(m_axisSliders)) {
        if (slider->axis().id == axisId) {
            // std::clamp is undefined when the lower bound is above the upper, so a reversed range
            // skips it. On an axis from 100 to 900, a value of 950 becomes 900.
            const VariationAxis& axis = slider->axis();
            // Where the slider cannot go, neither does the value.
            if (axis.minValue <= axis.maxValue)
                value = std::clamp(value, axis.minValue, axis.maxValue);
            slider->setValue(value);
            // Called directly, so the value is stored and drawn whether or not setValue() emits
            // valueChanged.
            applyAxisValue(axisId, value);
        }
    }
}

void FontPreviewView::applyAxisValue(quint32 axisId, double value)
{
    m_axisValues.insert(axisId, value);
    updateSampleStyles();
}

void FontPreviewView::resetAxes()
{
    if (!m_metadata)
        return;
    // Every default is stored before the first slider moves. A style built while the sliders are
    // moving then holds no old values.
    for (const VariationAxis& axis : m_metadata->variationAxes)
        m_axisValues.insert(axis.id, axis.defaultValue);
    for (AxisSlider* slider : std::as_const(m_axisSliders))
        slider->setValue(m_axisValues.value(slider->axis().id));
    updateSampleStyles();
}

void FontPreviewView::updateSampleStyles()
{
    // The views are hidden when the font cannot be drawn, so they need no style.
    if (!m_canDraw)
        return;
    m_sample->setStyle(sampleStyle(PreviewTexts::displayedSize(m_appState.previewSize())));
    m_waterfall->setStyle(sampleStyle(PreviewTexts::displayedSize(m_appState.previewSize())));
    // The character set has a fixed size, so the shared preview size does not scale it. The glyph
    // map takes the same style for its font, axes and features.
    const SampleStyle lines = sampleStyle(characterSetSize);
    for (SampleTextView* view : std::as_const(m_characterSet))
        view->setStyle(lines);
    m_glyphMap->setStyle(lines);
}

void FontPreviewView::updateVisibility()
{
    m_sample->setVisible(m_canDraw && !m_appState.showsWaterfall());
    m_waterfall->setVisible(m_canDraw && m_appState.showsWaterfall());
    m_features->setVisible(m_canDraw && m_features->hasSettings());
    // Waits for loading to end; otherwise the notice would show while the file is still being
    // read.
    m_unableBox->setVisible(!m_isLoading && !m_canDraw);
    // Depends on the metadata alone, so the sliders appear even for a font that cannot be drawn.
    m_axesSection->setVisible(m_metadata && !m_metadata->variationAxes.isEmpty());
    m_characterSetSection->setVisible(m_canDraw);
    m_glyphMap->setVisible(m_canDraw);
}

void FontPreviewView::applyButtonColours()
{
    // A borderless button in the secondary colour; the palette is the pane's, so a
    // switch between light and dark reaches it through changeEvent().
    if (!m_resetButton)
        return;
    QPalette palette = m_resetButton->palette();
    palette.setColor(QPalette::ButtonText, Colors::secondaryText(this->palette()));
    m_resetButton->setPalette(palette);
}

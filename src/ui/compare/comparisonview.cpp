// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/compare/comparisonview.h"

#include "model/fontnode.h"
#include "services/fontregistry.h"
#include "state/appstate.h"
#include "ui/compare/comparisonstrip.h"
#include "ui/compare/comparisonstriplist.h"
#include "ui/kit/counttext.h"
#include "ui/kit/divider.h"
#include "ui/kit/inputfield.h"
#include "ui/kit/rolelabel.h"
#include "ui/kit/typography.h"
#include "ui/kit/valueslider.h"
#include "ui/preview/axisslider.h"
#include "ui/preview/featuressection.h"
#include "ui/preview/previewtexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int inset = 20;
constexpr int spacing = 12;
// QSlider holds whole numbers, so the size slider counts in hundredths: position 3650 stands for
// size 36.5.
constexpr int sizeSteps = 100;
constexpr int sizeLabelWidth = 40;
} // namespace

// Builds the controls above the scrolling list, then ties them to the state in both directions: an
// edit goes to the state, and the state's signals update the controls and the strips. The feature
// choices and the shared axis values are held by this view instead. The state is read once at the
// end, as its signals report only later changes.
ComparisonView::ComparisonView(AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_renderer(std::make_unique<SampleRenderer>(state.fontRegistry()))
{
    setAccessibleName(tr("Comparison"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* controls = new QWidget(this);
    auto* top = new QVBoxLayout(controls);
    top->setContentsMargins(inset, inset, inset, spacing);
    top->setSpacing(spacing);
    auto* title = new QHBoxLayout;
    title->addWidget(new RoleLabel(tr("Comparison"), Typography::Style::title2, RoleLabel::Role::primary, controls));
    m_count = new RoleLabel(QString(), Typography::Style::caption, RoleLabel::Role::secondary, controls);
    title->addWidget(m_count);
    title->addStretch(1);
    m_clear = new QPushButton(tr("Clear"), controls);
    m_clear->setAccessibleName(tr("Clear the comparison"));
    title->addWidget(m_clear);
    top->addLayout(title);

    m_field = new InputField(Icons::Symbol::characterBox, tr("Preview text…"), controls);
    m_field->lineEdit()->setAccessibleName(tr("Preview text"));
    top->addWidget(m_field);
    auto* sizeRow = new QHBoxLayout;
    m_sizeLabel = new RoleLabel(QString(), Typography::Style::caption, RoleLabel::Role::secondary, controls);
    m_sizeLabel->setFixedWidth(sizeLabelWidth);
    m_sizeSlider = new ValueSlider(controls);
    m_sizeSlider->setRange(int(PreviewTexts::minimumSize * sizeSteps), int(PreviewTexts::maximumSize * sizeSteps));
    m_sizeSlider->setValueMapping(PreviewTexts::minimumSize, PreviewTexts::maximumSize);
    // One step is a whole size unit and a page is 12 of them, both scaled to slider positions.
    m_sizeSlider->setSingleStep(sizeSteps);
    m_sizeSlider->setPageStep(12 * sizeSteps);
    m_sizeSlider->setAccessibleName(tr("Preview size"));
    m_sizeLabel->setBuddy(m_sizeSlider);
    m_waterfallButton = new QToolButton(controls);
    m_waterfallButton->setText(tr("Waterfall"));
    m_waterfallButton->setCheckable(true);
    m_waterfallButton->setAutoRaise(true);
    m_waterfallButton->setFocusPolicy(Qt::StrongFocus);
    m_waterfallButton->setAccessibleName(tr("Show the sample at several sizes"));
    m_waterfallButton->setToolTip(tr("Show the sample at several sizes"));
    sizeRow->addWidget(m_sizeLabel);
    sizeRow->addWidget(m_sizeSlider, 1);
    sizeRow->addWidget(m_waterfallButton);
    top->addLayout(sizeRow);

    m_axesBox = new QWidget(controls);
    m_axesLayout = new QVBoxLayout(m_axesBox);
    m_axesLayout->setContentsMargins(0, 0, 0, 0);
    m_axesLayout->setSpacing(spacing);
    top->addWidget(m_axesBox);
    m_features = new FeaturesSection(controls);
    top->addWidget(m_features);
    column->addWidget(controls);
    column->addWidget(new Divider(Qt::Horizontal, this));

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setBackgroundRole(QPalette::Base);
    // Made without a parent, because setWidget hands the list to the scroll area, which then owns
    // it.
    m_list = new ComparisonStripList;
    m_list->setContentsMargins(inset - 12, spacing, inset - 12, inset);
    m_scroll->setWidget(m_list);
    column->addWidget(m_scroll, 1);

    connect(m_clear, &QPushButton::clicked, &m_state, &AppState::clearComparison);
    connect(m_field, &InputField::textEdited, &m_state, &AppState::setPreviewText);
    connect(m_sizeSlider, &QSlider::valueChanged, this,
            [this](int position) { m_state.setPreviewSize(double(position) / sizeSteps); });
    connect(m_waterfallButton, &QToolButton::toggled, &m_state, &AppState::setShowsWaterfall);
    // The state has no part in the feature choices, so a change goes straight to the strips.
    connect(m_features, &FeaturesSection::settingsChanged, this, &ComparisonView::pushShared);
    // The list names a strip by its path; its present index is looked up only when the move is
    // asked for. The target index already allows for the strip leaving its old place.
    connect(m_list, &ComparisonStripList::moveRequested, this, [this](const QString& path, int to) {
        m_state.moveInComparison(m_state.comparison().indexOf(path), to);
    });
    connect(m_list, &ComparisonStripList::addRequested, this, [this](const QStringList& paths) {
        QList<FontNode> nodes;
        for (const QString& path : paths) {
            // Dropped text can name any file, so paths without a font extension are left out
            // before the state sees them.
            if (FontNode::hasFontExtension(path))
                nodes.append(FontNode::fromPath(path, false));
        }
        m_state.addToComparison(nodes);
    });
    connect(&m_state, &AppState::comparisonChanged, this, &ComparisonView::syncStrips);
    connect(&m_state, &AppState::previewTextChanged, this, [this] {
        m_field->setText(m_state.previewText());
        pushShared();
    });
    connect(&m_state, &AppState::previewSizeChanged, this, &ComparisonView::showPreviewSize);
    connect(&m_state, &AppState::showsWaterfallChanged, this, [this] {
        // Without the blocker, showing the state's value would emit toggled and write it back to
        // the state.
        const QSignalBlocker blocker(m_waterfallButton);
        m_waterfallButton->setChecked(m_state.showsWaterfall());
        pushShared();
    });

    m_field->setText(m_state.previewText());
    m_waterfallButton->setChecked(m_state.showsWaterfall());
    showPreviewSize();
    // Comes last, as it needs the list, the count and the features section; it makes the strips
    // for fonts that are already in the comparison.
    syncStrips();
}

// Members are destroyed before the QWidget base deletes its children, so strips left in the hash
// to that point would outlive m_renderer, to which they hold a reference.
ComparisonView::~ComparisonView()
{
    // The strips draw with the renderer: they go first.
    qDeleteAll(m_strips);
    m_strips.clear();
}

// Taken from the list, which keeps the order; the hash has none.
QList<ComparisonStrip*> ComparisonView::strips() const
{
    return m_list->strips();
}

// Null when the path has no strip.
ComparisonStrip* ComparisonView::stripFor(const QString& path) const
{
    return m_strips.value(path);
}

// Brings the strips in line with the state's paths: reuses the strip of a path that has one, makes
// those that lack one, drops those no longer compared, then lays them out in the state's order.
// Calling it with nothing changed makes no new strips.
void ComparisonView::syncStrips()
{
    const QList<QString>& paths = m_state.comparison();
    QList<ComparisonStrip*> ordered;
    for (const QString& path : paths) {
        ComparisonStrip* strip = m_strips.value(path);
        if (!strip) {
            strip = new ComparisonStrip(path, m_state.fontRegistry(), m_state.previewService(), *m_renderer, m_list);
            m_strips.insert(path, strip);
            connect(strip, &ComparisonStrip::loadFinished, this, &ComparisonView::rebuildShared);
            connect(strip, &ComparisonStrip::removeRequested, &m_state, &AppState::removeFromComparison);
            connect(strip, &ComparisonStrip::openRequested, &m_state, &AppState::openComparedFont);
            // Turns a relative step into an index: a strip at 2 moved by -1 goes to 1. The strip
            // is then looked up again by path and given the focus, so that repeated key presses
            // keep moving the same font.
            connect(strip, &ComparisonStrip::moveRequested, this, [this](const QString& path, int by) {
                const qsizetype at = m_state.comparison().indexOf(path);
                m_state.moveInComparison(at, at + by);
                if (ComparisonStrip* moved = m_strips.value(path))
                    moved->setFocus(Qt::OtherFocusReason);
            });
        }
        ordered.append(strip);
    }
    for (auto it = m_strips.begin(); it != m_strips.end();) {
        if (!paths.contains(it.key())) {
            // Deletion is deferred for two reasons: the strip's own removeRequested signal can
            // have led here, and the list still holds the pointer until setStrips below takes it
            // out of the layout. Hiding it makes it vanish at once.
            it.value()->deleteLater();
            it.value()->hide();
            it = m_strips.erase(it);
        } else {
            ++it;
        }
    }
    // Must come before rebuildShared, which walks the list's strips rather than the hash.
    m_list->setStrips(ordered);
    showCount();
    rebuildShared();
}

void ComparisonView::showCount()
{
    m_count->setText(CountText::fonts(m_state.comparison().size()));
    m_clear->setEnabled(!m_state.comparison().isEmpty());
}

// Works out the shared axes and the features from scratch, at each sync and each time a strip
// finishes loading. A strip without metadata, still loading or unreadable, is skipped, so it does
// not empty the shared set.
void ComparisonView::rebuildShared()
{
    // Shared axes: the tags every readable font has, spanning all their ranges.
    QList<VariationAxis> shared;
    // Tells "no readable font yet" from "nothing in common": an empty shared list after the first
    // font has to stay empty.
    bool first = true;
    bool allLoaded = true;
    QList<HarfBuzzFace::LayoutFeature> features;
    for (ComparisonStrip* strip : m_list->strips()) {
        allLoaded = allLoaded && !strip->isLoading();
        if (!strip->metadata())
            continue;
        const QList<VariationAxis>& axes = strip->metadata()->variationAxes;
        if (first) {
            shared = axes;
            first = false;
        } else {
            QList<VariationAxis> kept;
            // The axis is a copy because its range is widened before it is kept. Ranges of 100 to
            // 900 and 200 to 1000 give 100 to 1000; the name, the default and the order remain
            // those of the first readable font. An axis missing from this font is dropped for
            // good.
            for (VariationAxis axis : std::as_const(shared)) {
                const auto other = std::find_if(axes.cbegin(), axes.cend(),
                                                [&](const VariationAxis& a) { return a.tag == axis.tag; });
                if (other == axes.cend())
                    continue;
                axis.minValue = std::min(axis.minValue, other->minValue);
                axis.maxValue = std::max(axis.maxValue, other->maxValue);
                kept.append(axis);
            }
            shared = kept;
        }
        // Features are a union, unlike the axes: one font having a tag is enough, and the first
        // one found stands for it. The registry may have no entry or no face for the path, in
        // which case the font adds none.
        if (const auto registered = m_state.fontRegistry().findByPath(strip->path()); registered && registered->face) {
            for (const HarfBuzzFace::LayoutFeature& feature : registered->face->layoutFeatures()) {
                if (std::none_of(features.cbegin(), features.cend(),
                                 [&](const HarfBuzzFace::LayoutFeature& f) { return f.tag == feature.tag; }))
                    features.append(feature);
            }
        }
    }
    // Sorting by tag keeps the order of the switches the same when the strips are reordered.
    std::sort(features.begin(), features.end(),
              [](const HarfBuzzFace::LayoutFeature& a, const HarfBuzzFace::LayoutFeature& b) { return a.tag < b.tag; });

    // Compares ranges and order as well as tags, since a slider is built for one fixed range.
    const auto sameTags = [&] {
        if (shared.size() != m_sharedAxes.size())
            return false;
        for (qsizetype i = 0; i < shared.size(); ++i) {
            if (shared[i].tag != m_sharedAxes[i].tag || shared[i].minValue != m_sharedAxes[i].minValue
                || shared[i].maxValue != m_sharedAxes[i].maxValue)
                return false;
        }
        return true;
    };
    // The sliders are replaced only on a real change. Otherwise they stay, with their values, when
    // a strip loads or moves.
    if (!sameTags()) {
        m_sharedAxes = shared;
        qDeleteAll(m_sharedSliders);
        m_sharedSliders.clear();
        QHash<QString, double> values;
        for (const VariationAxis& axis : std::as_const(m_sharedAxes)) {
            // Keeps the value already set for this tag, or starts from the axis default, and fits
            // it to the new range: 950 becomes 900 when the range shrinks to 100 to 900.
            const double value = std::clamp(m_sharedValues.value(axis.tag, axis.defaultValue), axis.minValue,
                                            axis.maxValue);
            values.insert(axis.tag, value);
            auto* slider = new AxisSlider(axis, m_axesBox);
            // Set before the connection is made, so the starting value does not call
            // setSharedAxisValue while the sliders are still being built.
            slider->setValue(value);
            slider->slider()->setAccessibleName(tr("%1, all fonts").arg(axis.name));
            connect(slider, &AxisSlider::valueChanged, this,
                    [this, tag = axis.tag](quint32, double v) { setSharedAxisValue(tag, v); });
            m_axesLayout->addWidget(slider);
            m_sharedSliders.append(slider);
        }
        // Replaced only after the loop, which reads the old values. Tags that are no longer shared
        // fall out here, so strips are not sent a value for them.
        m_sharedValues = values;
        m_axesBox->setVisible(!m_sharedSliders.isEmpty());
    }
    // The switches wait until no strip is loading, so they are not rebuilt from a partial union
    // after each font. The choices are read before setFeatures and put back by tag; one whose tag
    // has no switch any more is dropped.
    if (allLoaded) {
        const QMap<QString, int> chosen = m_features->features();
        m_features->setFeatures(features);
        m_features->setVisible(m_features->hasSettings());
        for (auto it = chosen.constBegin(); it != chosen.constEnd(); ++it) {
            if (QCheckBox* box = m_features->switchFor(it.key()); box) {
                // Restoring must not announce a change for each box; the single pushShared below
                // sends the final state.
                const QSignalBlocker blocker(box);
                box->setChecked(it.value() != 0);
            }
        }
    }
    pushShared();
    // Comes after pushShared, so listeners find the strips with their shared settings in place. It
    // is emitted again at later syncs, such as a reorder, whenever nothing is loading.
    if (allLoaded)
        Q_EMIT loadFinished();
}

// Null when the tag is not shared at present.
AxisSlider* ComparisonView::sharedAxisSlider(const QString& tag) const
{
    for (AxisSlider* slider : m_sharedSliders) {
        if (slider->axis().tag == tag)
            return slider;
    }
    return nullptr;
}

// Both the sliders and outside callers come through here. A tag without a shared slider is
// ignored, and the value is clamped to the slider's range: 1200 on an axis of 100 to 900 is stored
// as 900.
void ComparisonView::setSharedAxisValue(const QString& tag, double value)
{
    AxisSlider* slider = sharedAxisSlider(tag);
    if (!slider)
        return;
    value = std::clamp(value, slider->axis().minValue, slider->axis().maxValue);
    slider->setValue(value);
    m_sharedValues.insert(tag, value);
    pushShared();
}

// Sends the full set of shared settings to each strip in the list, whichever of them changed, so
// callers need not track what is new. With no strips it does nothing, as when the constructor
// first shows the size.
void ComparisonView::pushShared()
{
    const double size = PreviewTexts::displayedSize(m_state.previewSize());
    const QMap<QString, int> features = m_features->features();
    for (ComparisonStrip* strip : m_list->strips())
        strip->setShared(m_state.previewText(), size, m_sharedValues, features, m_state.showsWaterfall());
}

void ComparisonView::showPreviewSize()
{
    const double size = m_state.previewSize();
    m_sizeLabel->setText(PreviewTexts::sizeLabel(size));
    m_sizeSlider->setValueText(m_sizeLabel->text());
    {
        // The slider rounds to hundredths: a displayed size of 12.346 becomes position 1235.
        // Without the blocker that would return to the state as 12.35 and replace the size it
        // holds.
        const QSignalBlocker blocker(m_sizeSlider);
        m_sizeSlider->setValue(int(std::lround(PreviewTexts::displayedSize(size) * sizeSteps)));
    }
    pushShared();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/fontpreviewview.h"

#include "state/appstate.h"
#include "ui/kit/divider.h"
#include "ui/kit/inputfield.h"
#include "ui/kit/rolelabel.h"
#include "ui/kit/typography.h"
#include "ui/kit/valueslider.h"
#include "ui/preview/axisslider.h"
#include "ui/preview/featuressection.h"
#include "ui/preview/glyphmapsection.h"
#include "ui/preview/waterfallview.h"
#include "ui/preview/metadatasection.h"
#include "ui/preview/namerivalnote.h"
#include "ui/preview/previewtexts.h"
#include "ui/preview/sampletextview.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int paneInset = 20;
constexpr int sectionSpacing = 20;
constexpr int previewSpacing = 12;
constexpr int sizeRowSpacing = 8;
constexpr int sizeLabelWidth = 40;
constexpr int unableSpace = 40;
constexpr int characterSetSpacing = 8;
constexpr qreal fieldTextSize = 12;
// The size slider is an integer slider; hundredths of a point make it continuous
// for every purpose while keeping whole sizes reachable.
constexpr int sizeSteps = 100;
} // namespace

// Builds the pane from top to bottom, connects it to the state, then fills it from the state. The
// order matters: the sections draw through `m_renderer`, and the show...() slots use the widgets
// without null checks, so every section has to exist before the first of them runs. The font
// itself is not loaded here; showEvent() starts that.
FontPreviewView::FontPreviewView(AppState& appState, FontNode fontNode, QWidget* parent)
    : QScrollArea(parent)
    , m_appState(appState)
    , m_fontNode(std::move(fontNode))
    // Before the metadata is asked for, so the bytes the service registers are kept.
    , m_pin(appState.fontRegistry().keepLoaded(m_fontNode.id()))
    , m_renderer(std::make_unique<SampleRenderer>(appState.fontRegistry()))
{
    setAccessibleName(tr("Font Preview"));
    // Always shown, so the viewport keeps its width when the content grows taller; since the
    // content follows that width, a bar that came and went would lay everything out again.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);

    // Made without a parent because setWidget() below takes ownership; the sections are its
    // children and go with it.
    auto* content = new QWidget;
    content->setBackgroundRole(QPalette::Base);
    content->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(paneInset, paneInset, paneInset, paneInset);
    column->setSpacing(sectionSpacing);

    m_metadataSection = new MetadataSection(content);
    column->addWidget(m_metadataSection);
    m_rivalNote = new NameRivalNote(appState, m_fontNode.id(), content);
    column->addWidget(m_rivalNote);
    column->addWidget(new Divider(Qt::Horizontal, content));
    column->addWidget(buildPreviewSection(content));

    // Created empty, to hold the place of the axes between the preview and the features.
    m_axesSection = new QWidget(content);
    m_axesLayout = new QVBoxLayout(m_axesSection);
    m_axesLayout->setContentsMargins(0, 0, 0, 0);
    m_axesLayout->setSpacing(previewSpacing);
    column->addWidget(m_axesSection);

    m_features = new FeaturesSection(content);
    connect(m_features, &FeaturesSection::settingsChanged, this, &FontPreviewView::updateSampleStyles);
    column->addWidget(m_features);

    column->addWidget(new Divider(Qt::Horizontal, content));
    column->addWidget(buildCharacterSetSection(content));
    m_glyphMap = new GlyphMapSection(*m_renderer, content);
    column->addWidget(m_glyphMap);
    column->addStretch(1);
    setWidget(content);

    connect(m_metadataSection, &MetadataSection::activationRequested, this, [this] {
        // The state refuses while it is busy; the button follows activatedFontsChanged.
        m_appState.toggleActivation(m_fontNode);
    });
    connect(&m_appState, &AppState::activatedFontsChanged, this, &FontPreviewView::showActivationState);
    connect(&m_appState, &AppState::previewTextChanged, this, &FontPreviewView::showPreviewText);
    connect(&m_appState, &AppState::previewSizeChanged, this, &FontPreviewView::showPreviewSize);
    connect(&m_appState, &AppState::showsWaterfallChanged, this, &FontPreviewView::showWaterfall);

    // The connections above only report later changes, so each slot is called once by hand to show
    // what the state holds now.
    m_metadataSection->showLoading(m_fontNode.name());
    showActivationState();
    showPreviewText();
    showPreviewSize();
    showWaterfall();
    updateVisibility();
}

FontPreviewView::~FontPreviewView()
{
    // A load still running finishes on the service's thread and its result is dropped.
    m_token.cancel();
}

// Creates the text field, the size row, the single sample, the waterfall and the "unable" text in
// one column. It sets the members that showPreviewText(), showPreviewSize() and showWaterfall()
// write to, so it must run before them.
QWidget* FontPreviewView::buildPreviewSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(previewSpacing);

    m_field = new InputField(Icons::Symbol::characterBox, tr("Preview text…"), section);
    m_field->setTextPixelSize(fieldTextSize);
    m_field->lineEdit()->setAccessibleName(tr("Preview text"));
    // An edit goes to the state alone; the samples get the text through previewTextChanged and
    // showPreviewText(), the same way as a change made elsewhere.
    connect(m_field, &InputField::textEdited, &m_appState, &AppState::setPreviewText);
    column->addWidget(m_field);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(sizeRowSpacing);
    m_sizeLabel = new RoleLabel(QString(), Typography::Style::caption, RoleLabel::Role::secondary, section);
    // A fixed width keeps the slider from shifting or resizing as the size text gets longer or
    // shorter.
    m_sizeLabel->setFixedWidth(sizeLabelWidth);
    m_sizeSlider = new ValueSlider(section);
    // Positions are hundredths of a point, so 24.5 points is position 2450; the mapping below
    // gives the slider the same two ends in points.
    m_sizeSlider->setRange(int(PreviewTexts::minimumSize * sizeSteps),
                           int(PreviewTexts::maximumSize * sizeSteps));
    m_sizeSlider->setValueMapping(PreviewTexts::minimumSize, PreviewTexts::maximumSize);
    // An arrow key moves by one whole point (100 positions) and Page Up/Down by 12 points (1200
    // positions).
    m_sizeSlider->setSingleStep(sizeSteps);
    m_sizeSlider->setPageStep(12 * sizeSteps);
    m_sizeSlider->setAccessibleName(tr("Preview size"));
    m_sizeLabel->setBuddy(m_sizeSlider);
    // Connected after setRange(), which can itself move the value and emit valueChanged; connected
    // earlier, building the pane could overwrite the stored size. The cast keeps the fraction:
    // position 2450 gives 24.5, where an integer division would give 24.
    connect(m_sizeSlider, &QSlider::valueChanged, this, [this](int position) {
        m_appState.setPreviewSize(double(position) / sizeSteps);
    });
    sizeRow->addWidget(m_sizeLabel);
    sizeRow->addWidget(m_sizeSlider, 1);
    m_waterfallButton = new QToolButton(section);
    m_waterfallButton->setText(tr("Waterfall"));
    m_waterfallButton->setCheckable(true);
    m_waterfallButton->setAutoRaise(true);
    m_waterfallButton->setFocusPolicy(Qt::StrongFocus);
    m_waterfallButton->setAccessibleName(tr("Show the sample at several sizes"));
    m_waterfallButton->setToolTip(tr("Show the sample at several sizes"));
    // toggled also fires when the code calls setChecked(), which is why showWaterfall() blocks the
    // button's signals.
    connect(m_waterfallButton, &QToolButton::toggled, &m_appState, &AppState::setShowsWaterfall);
    sizeRow->addWidget(m_waterfallButton);
    column->addLayout(sizeRow);

    m_sample = new SampleTextView(*m_renderer, section);
    m_sample->setAccessibleDescription(tr("Sample text"));
    column->addWidget(m_sample);
    m_waterfall = new WaterfallView(*m_renderer, section);
    column->addWidget(m_waterfall);

    // The space goes in a box of its own: a label's contents margins are its frame's,
    // which the style resets when it polishes the label.
    m_unableBox = new QWidget(section);
    auto* unableColumn = new QVBoxLayout(m_unableBox);
    unableColumn->setContentsMargins(0, unableSpace, 0, unableSpace);
    m_unable = new RoleLabel(tr("Unable to preview this font"), Typography::Style::body,
                             RoleLabel::Role::secondary, m_unableBox);
    m_unable->setAlignment(Qt::AlignCenter);
    unableColumn->addWidget(m_unable);
    column->addWidget(m_unableBox);
    return section;
}

QWidget* FontPreviewView::buildCharacterSetSection(QWidget* parent)
{
    m_characterSetSection = new QWidget(parent);
    auto* column = new QVBoxLayout(m_characterSetSection);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(characterSetSpacing);
    column->addWidget(new RoleLabel(tr("Character Set"), Typography::Style::caption,
                                    RoleLabel::Role::secondary, m_characterSetSection));
    // One view per line, kept in `m_characterSet` in the order of the lines. Their text is set
    // only here and does not follow the preview text.
    for (const QString& line : characterSetLines()) {
        auto* view = new SampleTextView(*m_renderer, m_characterSetSection);
        view->setText(line);
        column->addWidget(view);
        m_characterSet.append(view);
    }
    return m_characterSetSection;
}

// The list is built on the first call and shared by all panes, so the returned reference stays
// valid.
const QStringList& FontPreviewView::characterSetLines()
{
    static const QStringList lines{
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
        QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
        QStringLiteral("0123456789"),
        QStringLiteral(R"x(!@#$%^&*(){}[]<>/?|\~`+=_-)x"),
    };
    return lines;
}

// Defined here because turning a RoleLabel pointer into a QLabel pointer needs the full class,
// which this file includes.
QLabel* FontPreviewView::sizeLabel() const
{
    return m_sizeLabel;
}

QSlider* FontPreviewView::sizeSlider() const
{
    return m_sizeSlider;
}

QLabel* FontPreviewView::unableLabel() const
{
    return m_unable;
}

// Loading waits for the first show, so a pane that is never shown loads nothing. `m_started` keeps
// later shows, such as after hiding or minimizing the window, from starting it again.
void FontPreviewView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (!m_started) {
        m_started = true;
        startLoading();
    }
}

void FontPreviewView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        applyButtonColours();
    QScrollArea::changeEvent(event);
}

// Both the single sample and the waterfall get the text, whichever is showing, so switching
// between them finds it current.
void FontPreviewView::showPreviewText()
{
    m_field->setText(m_appState.previewText());
    m_sample->setText(m_appState.previewText());
    m_waterfall->setText(m_appState.previewText());
}

void FontPreviewView::showWaterfall()
{
    {
        // Without the blocker setChecked() would emit toggled and send the value straight back to
        // the state. The block ends before updateVisibility(), so only this call is silenced.
        const QSignalBlocker blocker(m_waterfallButton);
        m_waterfallButton->setChecked(m_appState.showsWaterfall());
    }
    updateVisibility();
}

// The label shows the state's size as it is, while the slider and the sample use displayedSize()
// of it. Only the single sample is restyled for the size; the waterfall is left alone.
void FontPreviewView::showPreviewSize()
{
    const double size = m_appState.previewSize();
    m_sizeLabel->setText(PreviewTexts::sizeLabel(size));
    m_sizeSlider->setValueText(m_sizeLabel->text());
    {
        // The slider holds whole hundredths only, so its signal would write a rounded size back:
        // 24.123 becomes position 2412, and the state would be set to 24.12.
        const QSignalBlocker blocker(m_sizeSlider);
        // Rounded rather than cut off, because a product such as 19.99 * 100 can come out just
        // below 1999 and would land on 1998.
        m_sizeSlider->setValue(int(std::lround(PreviewTexts::displayedSize(size) * sizeSteps)));
    }
    if (m_canDraw)
        m_sample->setStyle(sampleStyle(PreviewTexts::displayedSize(size)));
}

// Reads the state afresh instead of assuming that a requested toggle succeeded, so the button
// stays right when the request was refused or the font was switched from elsewhere.
void FontPreviewView::showActivationState()
{
    m_metadataSection->setActivationState(m_appState.activationState(m_fontNode));
}

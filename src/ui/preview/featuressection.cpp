// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/featuressection.h"

#include "services/opentypenames.h"
#include "ui/kit/rolelabel.h"
#include "ui/kit/typography.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int columns = 2;
constexpr int spacing = 8;
// Each check box carries its OpenType tag under this property; features() and switchFor() read it
// back, so no separate map from box to tag is needed.
const char* const tagProperty = "featureTag";
} // namespace

FeaturesSection::FeaturesSection(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(new RoleLabel(tr("OpenType Features"), Typography::Style::caption,
                                    RoleLabel::Role::secondary, this));

    m_scriptRow = new QWidget(this);
    auto* row = new QGridLayout(m_scriptRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setHorizontalSpacing(spacing);
    row->setVerticalSpacing(spacing / 2);
    auto* scriptLabel = new RoleLabel(tr("Script"), Typography::Style::caption, RoleLabel::Role::secondary, m_scriptRow);
    m_script = new QComboBox(m_scriptRow);
    m_script->setAccessibleName(tr("Shaping script"));
    scriptLabel->setBuddy(m_script);
    auto* languageLabel = new RoleLabel(tr("Language"), Typography::Style::caption, RoleLabel::Role::secondary,
                                        m_scriptRow);
    // Sizes the box by a minimum of six characters instead of its longest entry, so long script or
    // language names do not widen the pane.
    m_script->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_script->setMinimumContentsLength(6);
    m_language = new QComboBox(m_scriptRow);
    m_language->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_language->setMinimumContentsLength(6);
    m_language->setAccessibleName(tr("Shaping language"));
    languageLabel->setBuddy(m_language);
    row->addWidget(scriptLabel, 0, 0);
    row->addWidget(m_script, 0, 1);
    row->addWidget(languageLabel, 1, 0);
    row->addWidget(m_language, 1, 1);
    row->setColumnStretch(1, 1);
    column->addWidget(m_scriptRow);

    m_grid = new QGridLayout;
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(spacing * 2);
    m_grid->setVerticalSpacing(spacing / 2);
    column->addLayout(m_grid);

    // The languages are refilled before the signal goes out, so a listener that calls language()
    // reads the list of the new script. fillLanguages() blocks the language box, which leaves one
    // settingsChanged for one choice.
    connect(m_script, &QComboBox::currentIndexChanged, this, [this] {
        fillLanguages();
        Q_EMIT settingsChanged();
    });
    connect(m_language, &QComboBox::currentIndexChanged, this, &FeaturesSection::settingsChanged);
    // Puts in the "Automatic" and "Default" entries and hides the row, so script() and language()
    // return empty strings before a font's scripts arrive.
    setScripts({});
}

// Rebuilds the switches from scratch: positions the user chose are lost and each new box starts at
// its default. No settingsChanged is emitted, so a caller that needs the new settings has to read
// them itself.
void FeaturesSection::setFeatures(const QList<HarfBuzzFace::LayoutFeature>& features)
{
    // Deleting a widget also takes it out of its layout, which frees the grid cells for the new
    // boxes.
    qDeleteAll(m_switches);
    m_switches.clear();
    for (const HarfBuzzFace::LayoutFeature& feature : features) {
        const QString tag = HarfBuzzFace::tagText(feature.tag);
        if (OpenTypeNames::isRequired(tag))
            continue;
        auto* box = new QCheckBox(OpenTypeNames::featureName(tag, feature.fontName), this);
        box->setProperty(tagProperty, tag);
        box->setChecked(OpenTypeNames::isOnByDefault(tag));
        box->setToolTip(tag);
        box->setAccessibleDescription(tr("OpenType feature %1").arg(tag.trimmed()));
        box->setFont(Typography::font(Typography::Style::body));
        // A long name is cut rather than widening a narrow pane.
        box->setMinimumWidth(1);
        // Connected after setChecked(), so setting the default does not count as a change by the
        // user.
        connect(box, &QCheckBox::toggled, this, &FeaturesSection::settingsChanged);
        // The place follows from the switches kept so far, so skipped features leave no gap. The
        // fifth switch has index 4 and goes to row 2, column 0.
        const int at = int(m_switches.size());
        m_grid->addWidget(box, at / columns, at % columns);
        m_switches.append(box);
    }
    updateVisibility();
}

void FeaturesSection::setScripts(const QList<HarfBuzzFace::LayoutScript>& scripts)
{
    // Stored first, because fillLanguages() and updateVisibility() both read the member.
    m_scripts = scripts;
    {
        // Clearing and refilling moves the current index, which would otherwise emit
        // settingsChanged for a half-filled list. The choice falls back to "Automatic".
        const QSignalBlocker blocker(m_script);
        m_script->clear();
        m_script->addItem(tr("Automatic"), QString());
        for (const HarfBuzzFace::LayoutScript& script : scripts) {
            const QString tag = HarfBuzzFace::tagText(script.script);
            m_script->addItem(OpenTypeNames::scriptName(tag), tag);
        }
    }
    // The blocked signal did not run the script handler, so the languages are refilled by hand.
    fillLanguages();
    updateVisibility();
}

void FeaturesSection::fillLanguages()
{
    const QSignalBlocker blocker(m_language);
    m_language->clear();
    m_language->addItem(tr("Default"), QString());
    // Read before the loop, whose variable hides the script() method.
    const QString chosen = script();
    for (const HarfBuzzFace::LayoutScript& script : std::as_const(m_scripts)) {
        if (HarfBuzzFace::tagText(script.script) != chosen)
            continue;
        for (const quint32 language : script.languages) {
            const QString tag = HarfBuzzFace::tagText(language);
            m_language->addItem(OpenTypeNames::languageName(tag), tag);
        }
    }
    // "Default" alone leaves nothing to choose.
    m_language->setEnabled(m_language->count() > 1);
}

void FeaturesSection::updateVisibility()
{
    m_scriptRow->setVisible(!m_scripts.isEmpty());
}

QMap<QString, int> FeaturesSection::features() const
{
    QMap<QString, int> result;
    for (const QCheckBox* box : m_switches) {
        const QString tag = box->property(tagProperty).toString();
        // Only differences from the default are reported: a feature on by default and unticked
        // gives 0, one off by default and ticked gives 1, and an untouched one has no entry.
        if (box->isChecked() != OpenTypeNames::isOnByDefault(tag))
            result.insert(tag, box->isChecked() ? 1 : 0);
    }
    return result;
}

QString FeaturesSection::script() const
{
    return m_script->currentData().toString();
}

QString FeaturesSection::language() const
{
    return m_language->currentData().toString();
}

QCheckBox* FeaturesSection::switchFor(const QString& tag) const
{
    // Compares with the tag as stored, not the trimmed form used in the description. A required
    // feature has no switch and gives null.
    for (QCheckBox* box : m_switches) {
        if (box->property(tagProperty).toString() == tag)
            return box;
    }
    return nullptr;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/harfbuzzface.h"

#include <QList>
#include <QMap>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;

// The OpenType features of a font as switches, in words, with the script and language
// to shape with. Features the shaper needs for the script to come out right are not
// offered. A switch starts where the shaper would leave the feature; features() names
// only those the user moved away from that, so the shaper's own choices stay for the
// rest. An empty list of scripts hides the two choosers (the comparison shapes each
// font in the script of its text).
//
// hasSettings() is false when there is no feature to offer and no script to choose;
// the owner then hides the section.
class FeaturesSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeaturesSection)

public:
    explicit FeaturesSection(QWidget* parent = nullptr);

    void setFeatures(const QList<HarfBuzzFace::LayoutFeature>& features);
    void setScripts(const QList<HarfBuzzFace::LayoutScript>& scripts);

    // Tag to value, for SampleStyle::features.
    QMap<QString, int> features() const;
    // OpenType tags; empty for "Automatic".
    QString script() const;
    QString language() const;

    bool hasSettings() const { return !m_switches.isEmpty() || !m_scripts.isEmpty(); }

    QList<QCheckBox*> switches() const { return m_switches; }
    QCheckBox* switchFor(const QString& tag) const;
    QComboBox* scriptBox() const { return m_script; }
    QComboBox* languageBox() const { return m_language; }

Q_SIGNALS:
    // A switch, the script or the language changed.
    void settingsChanged();

private:
    void fillLanguages();
    void updateVisibility();

    QGridLayout* m_grid = nullptr;
    QList<QCheckBox*> m_switches;
    QWidget* m_scriptRow = nullptr;
    QComboBox* m_script = nullptr;
    QComboBox* m_language = nullptr;
    QList<HarfBuzzFace::LayoutScript> m_scripts;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "index/familysearch.h"

#include <QList>
#include <QWidget>

class AppState;
class InputField;
class QLabel;
class QPushButton;

// The filters over the font results, bound to the state: the "Contains" field, one
// button per filter (its name, or what is chosen and how many faces it leaves with the
// filters before it; a click opens its menu), the number of faces found, and "Clear
// Filters", and "Save as Smart Collection", which keeps the search text and the filters
// as a smart collection named after them. Usable with an empty search text.
class FontFilterBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FontFilterBar)

public:
    explicit FontFilterBar(AppState& state, QWidget* parent = nullptr);

    InputField* containsField() const { return m_contains; }
    QPushButton* button(FontFilter filter) const;
    QPushButton* clearButton() const { return m_clear; }
    QLabel* summaryLabel() const { return m_summary; }
    // What the "Contains" characters leave, beside the field; empty while not set.
    QLabel* containsCountLabel() const { return m_containsCount; }
    // A button's text for the state's filters and counts (what it shows).
    QString buttonText(FontFilter filter) const;
    QPushButton* saveButton() const { return m_save; }
    // The name a smart collection of the search gets: the search text, else what the
    // filters choose ("Russian, Monospaced"); empty for neither.
    QString collectionName() const;

private:
    void updateTexts();
    void openMenu(FontFilter filter);

    AppState& m_state;
    InputField* m_contains;
    QLabel* m_containsCount;
    QLabel* m_summary;
    QPushButton* m_clear;
    QPushButton* m_save;
    QList<QPushButton*> m_buttons;   // by FontFilter, none for contains
    class QHBoxLayout* m_firstRow;
};

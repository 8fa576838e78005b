// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

class AppState;

// "Save as Smart Collection" in the font filter bar: stores the font search's text and
// filters as a new smart collection named after them ("sans, Cyrillic, Monospaced"),
// selects it and opens its rename field in the sidebar. Disabled while neither text nor
// a filter narrows the search, which would store the whole library.
class SaveSmartCollectionButton final : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SaveSmartCollectionButton)

public:
    explicit SaveSmartCollectionButton(AppState& state, QWidget* parent = nullptr);

    // The name a collection of the current search gets: the text, then what each set
    // filter chose, joined by commas.
    static QString nameFor(const AppState& state);

private:
    void save();
    void updateEnabled();

    AppState& m_state;
};

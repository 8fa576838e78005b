// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppState;

// The strip along the top of the detail area: "Updating font library…" with a spinner
// while the library is being rescanned, above a thin divider that always shows.
class IndexingStrip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IndexingStrip)

public:
    explicit IndexingStrip(AppState& state, QWidget* parent = nullptr);
    ~IndexingStrip() override;

    static QString text();
    // Whether the label row shows (the divider always does).
    bool isShowingProgress() const;

private:
    AppState& state;
    QWidget* row;
};

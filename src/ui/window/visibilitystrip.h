// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppState;
class QLabel;
class QPushButton;

// A strip along the top of the detail area, shown while fonts of the last batch are not
// seen by other applications as the batch left them: how many, the first one's name and
// why, and a button that puts the strip away until the next batch finds something.
class VisibilityStrip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VisibilityStrip)

public:
    explicit VisibilityStrip(AppState& state, QWidget* parent = nullptr);
    ~VisibilityStrip() override;

    // What the label says now.
    QString currentText() const;

private:
    void update();

    AppState& state;
    QLabel* label;
    QPushButton* dismiss;
};

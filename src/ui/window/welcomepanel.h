// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppState;
class QLabel;
class QPushButton;

// Shown in the detail area when there is nothing else to show: "No Font Sources", a line
// of help and an "Add Folder" button that opens the folder panel.
class WelcomePanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WelcomePanel)

public:
    explicit WelcomePanel(AppState& state, QWidget* parent = nullptr);
    ~WelcomePanel() override;

    QPushButton* addFolderButton() const { return button; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    AppState& state;
    QLabel* symbol;
    QLabel* title;
    QLabel* help;
    QPushButton* button;
};

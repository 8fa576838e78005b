// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

class AppState;
class BreadcrumbButton;
class QHBoxLayout;

// The path above the columns: the selected source, then one crumb per entry of the
// navigation path, separated by chevrons, the last one current. Clicking the source's
// crumb empties the path; clicking entry i keeps the path up to it and makes the column
// of its contents the active one. Empty while no source is selected.
class BreadcrumbBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BreadcrumbBar)

public:
    explicit BreadcrumbBar(AppState& state, QWidget* parent = nullptr);
    ~BreadcrumbBar() override;

    // Rebuilds the crumbs from the state.
    void rebuild();
    const QList<BreadcrumbButton*>& buttons() const { return m_buttons; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showSource();
    void showEntry(int index);

    AppState& m_state;
    QHBoxLayout* m_layout;
    QList<BreadcrumbButton*> m_buttons;

    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 5;
    static constexpr int spacing = 4;
    static constexpr int chevronSize = 9;
};

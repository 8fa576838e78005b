// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/icons.h"
#include "ui/kit/typography.h"

#include <QWidget>

class QLabel;
class RoleLabel;

// A centred empty-state block: a large symbol, a title in the secondary colour and a
// description in the tertiary colour, stacked with spacing 12. Used by the panes when
// they have nothing to list. Mouse events pass through it to what lies beneath.
class EmptyStatePanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmptyStatePanel)

public:
    enum class Tone { secondary, tertiary };

    struct Look
    {
        Icons::Symbol symbol;
        int symbolSize;
        Tone symbolTone;
        qreal symbolOpacity;
        Typography::Style titleStyle;
    };

    EmptyStatePanel(const Look& look, const QString& title, const QString& description, QWidget* parent = nullptr);

    // Centres the panel in area (in its parent's coordinates), as wide as its content
    // or the area allows, the description wrapping when it must.
    void fitInto(const QRect& area);

    QString title() const;
    QString description() const;

    // As wide as the longest line (the description's written breaks kept), so that a
    // layout that gives the panel its size hint wraps nothing.
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applySymbol();

    Look m_look;
    QLabel* m_symbol;
    RoleLabel* m_title;
    RoleLabel* m_description;
};

// A page that holds content (an empty state, an indicator) in its centre, for a stack of
// pages; content is reparented to it.
QWidget* centredPage(QWidget* content, QWidget* parent);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/collectioniconpainter.h"

#include <QWidget>

class RoleLabel;
class QPushButton;

// The head of the collection pane: the collection's icon (28 square), its name, the
// counts line ("12 fonts across 3 items") and the bordered button that activates or
// deactivates the whole collection. It shows what it is given and reports clicks. A name
// too long for the room is cut short with an ellipsis (the whole name in its tooltip), so
// it never widens the pane.
class CollectionHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollectionHeader)

public:
    explicit CollectionHeader(QWidget* parent = nullptr);

    void setIcon(const CollectionIcon& icon);
    void setName(const QString& name);
    void setCounts(int fonts, int items);
    // A counts line of the caller's own ("12 fonts"), for a smart collection.
    void setCountsText(const QString& text);
    // True shows "Deactivate All" with the green check, false "Activate All".
    void setAllActive(bool allActive);

    QString name() const;
    QString countsText() const;
    QPushButton* toggleButton() const { return m_button; }

Q_SIGNALS:
    void toggleRequested();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void elideName();

    class IconView;
    IconView* m_icon;
    RoleLabel* m_name;
    RoleLabel* m_counts;
    QPushButton* m_button;
    QString m_fullName;
    bool m_allActive = false;
};

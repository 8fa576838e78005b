// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

class ComparisonStrip;
class QVBoxLayout;

// The column of strips of the comparison, in order, and the drop target that reorders
// them. A strip dropped between two others asks to move there; font paths dragged in
// from another pane (plain text, one path a line) ask to be added. A line shows where a
// drop would go.
class ComparisonStripList final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComparisonStripList)

public:
    explicit ComparisonStripList(QWidget* parent = nullptr);

    // Lays out these strips in this order; strips left out are not deleted here.
    void setStrips(const QList<ComparisonStrip*>& strips);
    const QList<ComparisonStrip*>& strips() const { return m_strips; }

    // The place (0 to the number of strips) a drop at y would go to.
    int dropIndexAt(int y) const;

Q_SIGNALS:
    void moveRequested(const QString& path, int toIndex);
    void addRequested(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_column;
    QList<ComparisonStrip*> m_strips;
    int m_dropIndex = -1;
};

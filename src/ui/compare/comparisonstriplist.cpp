// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/compare/comparisonstriplist.h"

#include "ui/compare/comparisonstrip.h"
#include "ui/kit/colors.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int spacing = 6;

// Gives the absolute paths in the dragged text, one a line. Trimming also takes off the "\r" of
// "\r\n" line ends, and a line that does not start with "/" is skipped: "/a/x.ttf\r\nnotes" gives
// just "/a/x.ttf".
QStringList pathsIn(const QMimeData* data)
{
    QStringList paths;
    for (const QString& line : data->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString path = line.trimmed();
        if (path.startsWith(QLatin1Char('/')))
            paths.append(path);
    }
    return paths;
}
} // namespace

ComparisonStripList::ComparisonStripList(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
    // The stretch stays the last item, as setStrips inserts ahead of it; it takes the spare
    // height, so a few strips sit at the top.
    m_column->addStretch(1);
    setAcceptDrops(true);
}

// The old strips are taken out of the layout first, so they must still be alive here, even those
// about to be deleted.
void ComparisonStripList::setStrips(const QList<ComparisonStrip*>& strips)
{
    for (ComparisonStrip* strip : std::as_const(m_strips))
        m_column->removeWidget(strip);
    m_strips = strips;
    for (qsizetype i = 0; i < m_strips.size(); ++i) {
        m_column->insertWidget(int(i), m_strips[i]);
        m_strips[i]->show();
    }
    // Tab goes through the strips in their order.
    for (qsizetype i = 1; i < m_strips.size(); ++i)
        QWidget::setTabOrder(m_strips[i - 1], m_strips[i]);
}

// The middle of a strip decides between before and after it. With middles at 50 and 150, y = 40
// gives 0, y = 100 gives 1 and y = 200 gives 2, the end.
int ComparisonStripList::dropIndexAt(int y) const
{
    for (qsizetype i = 0; i < m_strips.size(); ++i) {
        if (y < m_strips[i]->geometry().center().y())
            return int(i);
    }
    return int(m_strips.size());
}

void ComparisonStripList::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(ComparisonStrip::dragFormat()) || !pathsIn(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void ComparisonStripList::dragMoveEvent(QDragMoveEvent* event)
{
    const int index = dropIndexAt(event->position().toPoint().y());
    // Repaints only when the mark moves to another gap, not at each mouse move.
    if (index != m_dropIndex) {
        m_dropIndex = index;
        update();
    }
    event->acceptProposedAction();
}

void ComparisonStripList::dragLeaveEvent(QDragLeaveEvent*)
{
    m_dropIndex = -1;
    update();
}

void ComparisonStripList::dropEvent(QDropEvent* event)
{
    const int index = dropIndexAt(event->position().toPoint().y());
    // A drop is not followed by a leave event, so the mark is cleared here, ahead of the returns
    // below.
    m_dropIndex = -1;
    update();
    const QMimeData* data = event->mimeData();
    if (data->hasFormat(ComparisonStrip::dragFormat())) {
        const QString path = QString::fromUtf8(data->data(ComparisonStrip::dragFormat()));
        qsizetype from = -1;
        for (qsizetype i = 0; i < m_strips.size(); ++i) {
            if (m_strips[i]->path() == path)
                from = i;
        }
        // No strip here has this path, so there is nothing to move.
        if (from < 0)
            return;
        // Dropping below itself: the strip leaves its own place first.
        Q_EMIT moveRequested(path, int(index > from ? index - 1 : index));
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    const QStringList paths = pathsIn(data);
    if (!paths.isEmpty()) {
        Q_EMIT addRequested(paths);
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void ComparisonStripList::paintEvent(QPaintEvent*)
{
    if (m_dropIndex < 0)
        return;
    int y = 0;
    if (m_strips.isEmpty())
        y = 0;
    else if (m_dropIndex < m_strips.size())
        y = m_strips[m_dropIndex]->geometry().top() - spacing / 2;
    else
        y = m_strips.last()->geometry().bottom() + spacing / 2;
    QPainter painter(this);
    painter.fillRect(QRect(0, y - 1, width(), 2), Colors::accent(palette()));
}

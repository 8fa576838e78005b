// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/rowbuttonclicks.h"

#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTest>

namespace {

// Two buttons in every row: x 0–9 is button 0, x 10–19 button 1, the rest is the row.
int hit(const QPoint& point)
{
    if (point.x() < 10)
        return 0;
    return point.x() < 20 ? 1 : -1;
}

} // namespace

class RowButtonClicksTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clicks_data();
    void clicks();
};

void RowButtonClicksTest::clicks_data()
{
    // Each event is "<kind><row>:<x>": p press, r release, d double click, with the left
    // button; P and R with the right one. The results are the button clicked by each
    // event (-) and whether the event was kept from the view (c) or not (.).
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("consumed");
    QTest::newRow("press and release on a button") << "p0:5 r0:5" << "- 0" << "cc";
    QTest::newRow("the second button") << "p1:15 r1:15" << "- 1" << "cc";
    QTest::newRow("released on the other button") << "p0:5 r0:15" << "- -" << "cc";
    QTest::newRow("released on the same button of another row") << "p0:5 r1:5" << "- -" << "cc";
    QTest::newRow("dragged off the button onto the row") << "p0:5 r0:40" << "- -" << "cc";
    QTest::newRow("pressed on the row, released on a button") << "p0:40 r0:5" << "- -" << ".c";
    QTest::newRow("a click on the row") << "p0:40 r0:40" << "- -" << "..";
    QTest::newRow("a double click on a button is two clicks") << "p0:5 r0:5 d0:5 r0:5" << "- 0 - 0" << "cccc";
    QTest::newRow("the right button is left to the view") << "P0:5 R0:5" << "- -" << "..";
    QTest::newRow("a right click between press and release") << "p0:5 P0:5 R0:5 r0:5" << "- - - 0" << "c..c";
}

void RowButtonClicksTest::clicks()
{
    QFETCH(QString, events);
    QFETCH(QString, clicked);
    QFETCH(QString, consumed);
    QStandardItemModel model(2, 1);
    RowButtonClicks clicks;
    QStringList clickedSeen;
    QString consumedSeen;
    for (const QString& step : events.split(u' ')) {
        const QChar kind = step.at(0);
        const int row = step.mid(1, step.indexOf(u':') - 1).toInt();
        const QPointF at(step.mid(step.indexOf(u':') + 1).toInt(), 5);
        const bool right = kind.isUpper();
        const QEvent::Type type = kind.toLower() == u'p' ? QEvent::MouseButtonPress
                                : kind == u'd'           ? QEvent::MouseButtonDblClick
                                                         : QEvent::MouseButtonRelease;
        const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, at, button, held, Qt::NoModifier);
        const RowButtonClicks::Result result = clicks.feed(&event, model.index(row, 0), hit);
        clickedSeen << (result.clicked < 0 ? QStringLiteral("-") : QString::number(result.clicked));
        consumedSeen += result.consumed ? u'c' : u'.';
    }
    QCOMPARE(clickedSeen.join(u' '), clicked);
    QCOMPARE(consumedSeen, consumed);
}

QTEST_MAIN(RowButtonClicksTest)
#include "rowbuttonclickstest.moc"

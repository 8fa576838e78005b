// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/counttext.h"

#include <QTest>

class CountTextTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countText_data();
    void countText();
};

void CountTextTest::countText_data()
{
    QTest::addColumn<long long>("n");
    QTest::addColumn<QString>("noun");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one is singular") << 1LL << "font" << "1 font";
    QTest::newRow("zero is plural") << 0LL << "font" << "0 fonts";
    QTest::newRow("several") << 3LL << "item" << "3 items";
    QTest::newRow("no digit grouping") << 12345LL << "font" << "12345 fonts";
    QTest::newRow("minus one is plural") << -1LL << "font" << "-1 fonts";
}

void CountTextTest::countText()
{
    QFETCH(long long, n);
    QFETCH(QString, noun);
    QFETCH(QString, expected);
    QCOMPARE(::countText(n, noun), expected);
}

QTEST_GUILESS_MAIN(CountTextTest)
#include "counttexttest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/counttext.h"

#include <QTest>

// Checks the wording of counts of fonts and items, with the singular used for exactly 1.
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
    QTest::addColumn<bool>("items");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one is singular") << 1LL << false << "1 font";
    QTest::newRow("zero is plural") << 0LL << false << "0 fonts";
    QTest::newRow("several") << 3LL << true << "3 items";
    QTest::newRow("one item") << 1LL << true << "1 item";
    // Thousands stay unseparated: 12345 must not become 12,345 in any locale.
    QTest::newRow("no digit grouping") << 12345LL << false << "12345 fonts";
    // The singular depends on the signed value and not on its size, so -1 takes the plural.
    QTest::newRow("minus one is plural") << -1LL << false << "-1 fonts";
}

void CountTextTest::countText()
{
    QFETCH(long long, n);
    QFETCH(bool, items);
    QFETCH(QString, expected);
    QCOMPARE(items ? CountText::items(n) : CountText::fonts(n), expected);
}

// Only strings are tested, so no GUI application or display is needed.
QTEST_GUILESS_MAIN(CountTextTest)
#include "counttexttest.moc"

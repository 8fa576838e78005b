// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/counttext.h"

#include <QTest>

// Checks the texts CountText builds around a number with table-driven tests: a _data() slot fills
// the rows, and Qt Test runs the slot of the same name once for each row. One pair covers the
// plain font and item counts, the other the plural markers resolved inside a longer sentence. Rows
// share no state, so they can be added or reordered freely.
class CountTextTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countText_data();
    void countText();
    void englishPlural_data();
    void englishPlural();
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
    QTest::newRow("no digit grouping") << 12345LL << false << "12345 fonts";
    // Exactly 1 takes the singular. Both 0 and -1 get the plural, so a condition such as n <= 1 or
    // abs(n) == 1 would fail this table.
    QTest::newRow("minus one is plural") << -1LL << false << "-1 fonts";
}

void CountTextTest::countText()
{
    QFETCH(long long, n);
    QFETCH(bool, items);
    QFETCH(QString, expected);
    QCOMPARE(items ? CountText::items(n) : CountText::fonts(n), expected);
}

void CountTextTest::englishPlural_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<long long>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("singular") << "Could not read 1 font(s); see %1" << 1LL << "Could not read 1 font; see %1";
    QTest::newRow("plural") << "Could not read 2 font(s); see %1" << 2LL << "Could not read 2 fonts; see %1";
    // The count passed in is the total, here 1, while %1 is still unfilled and has to come through
    // as it stands.
    QTest::newRow("the total decides") << "%1 of 1 dropped item(s) into " << 1LL << "%1 of 1 dropped item into ";
    QTest::newRow("pair, singular") << "Variable Font (1 axis/axes)" << 1LL << "Variable Font (1 axis)";
    QTest::newRow("pair, plural") << "Variable Font (3 axis/axes)" << 3LL << "Variable Font (3 axes)";
    QTest::newRow("choice, singular") << "1 later source(s) {was given a new one|were given new ones}" << 1LL
                                      << "1 later source was given a new one";
    QTest::newRow("choice, plural") << "2 later source(s) {was given a new one|were given new ones}" << 2LL
                                    << "2 later sources were given new ones";
    QTest::newRow("every choice") << "0 in %1 {was|were} left as {it is|they are}" << 0LL << "0 in %1 were left as they are";
    // One side of a choice may be empty: with n = 1, {y|ies} gives "y" and {|each } gives nothing,
    // which leaves the space before it at the end.
    QTest::newRow("an empty side") << "1 entr{y|ies} {|each }" << 1LL << "1 entry ";
    QTest::newRow("braces that hold no choice") << "{%1} of 2 item(s)" << 2LL << "{%1} of 2 items";
    QTest::newRow("translated") << "3 Schriften" << 3LL << "3 Schriften";
}

void CountTextTest::englishPlural()
{
    QFETCH(QString, text);
    QFETCH(long long, n);
    QFETCH(QString, expected);
    QCOMPARE(CountText::withEnglishPlural(text, n), expected);
}

QTEST_GUILESS_MAIN(CountTextTest)
#include "counttexttest.moc"

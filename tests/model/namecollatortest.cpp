// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/namecollator.h"

#include <QTest>

#include <algorithm>

// Checks the collator that makeNameCollator builds for a locale, by sorting short name lists and
// comparing one pair directly. QTest runs order once per row of order_data, which supplies a
// locale, the names in scrambled order and the order expected.
class NameCollatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void order_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        const QStringList mixed{"Zulu", "Éclair", "apple", "Banana", "eclair"};
        QTest::newRow("C locale: accents with their base letter, case ignored")
            << QLocale::c() << mixed << QStringList{"apple", "Banana", "eclair", "Éclair", "Zulu"};
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << mixed
                                 << QStringList{"apple", "Banana", "eclair", "Éclair", "Zulu"};
        QTest::newRow("Swedish keeps its own rules: ä after z")
            << QLocale(QLocale::Swedish, QLocale::Sweden) << QStringList{"Äpple", "Zebra", "Apa"}
            << QStringList{"Apa", "Zebra", "Äpple"};
    }
    void order()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        const QCollator collator = makeNameCollator(locale);
        // A stable sort leaves names the collator calls equal in their input order. Éclair stands
        // before eclair in the mixed list, so eclair coming out first proves that the collator
        // tells the two apart.
        std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
            return collator.compare(a, b) < 0;
        });
        QCOMPARE(names, sorted);
        // Zero means equal, not merely adjacent: letter case alone must not separate two names in
        // the row's locale.
        QCOMPARE(collator.compare(QStringLiteral("FAVORITES"), QStringLiteral("favorites")), 0);
    }
};

QTEST_GUILESS_MAIN(NameCollatorTest)
#include "namecollatortest.moc"

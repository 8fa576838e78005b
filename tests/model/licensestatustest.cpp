// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/licensestatus.h"

#include <QTest>

// Checks the translation between a font's tags and its LicenseStatus in both directions. A table
// of tag lists fixes what LicenseStatuses::from makes of them, including which status wins when
// several tags are present. The other tests fix the order and texts of the statuses and tags, and
// confirm that the tags of a status lead back to that status.
class LicenseStatusTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsing_data();
    void parsing();
    void casesInMenuOrderWithTheirTexts();
    void tagsOfEveryStatusParseBackToIt();
};

void LicenseStatusTest::parsing_data()
{
    QTest::addColumn<QStringList>("tags");
    // An own type can be a column because QMetaType knows it; QFETCH must name the same type.
    QTest::addColumn<LicenseStatus>("expected");

    QTest::newRow("no tags") << QStringList{} << LicenseStatus::none;
    // This row and the next hold the same two tags in both orders, so the combined status must not
    // depend on which comes first.
    QTest::newRow("Licensed then Non-Commercial")
        << QStringList{"Licensed", "Non-Commercial"} << LicenseStatus::licensedNonCommercial;
    QTest::newRow("Non-Commercial then Licensed")
        << QStringList{"Non-Commercial", "Licensed"} << LicenseStatus::licensedNonCommercial;
    QTest::newRow("Licensed alone") << QStringList{"Licensed"} << LicenseStatus::licensed;
    // Tags are compared whole: "Unlicensed" contains "licensed" but is a tag of its own, and it
    // loses to Licensed although it stands first.
    QTest::newRow("Unlicensed with Licensed: Licensed wins")
        << QStringList{"Unlicensed", "Licensed"} << LicenseStatus::licensed;
    // This tag only refines Licensed. Without that tag it leaves the status at none.
    QTest::newRow("Non-Commercial alone counts for nothing")
        << QStringList{"Non-Commercial"} << LicenseStatus::none;
    QTest::newRow("case matters") << QStringList{"licensed"} << LicenseStatus::none;
    QTest::newRow("no trimming") << QStringList{" Licensed"} << LicenseStatus::none;
    QTest::newRow("Unlicensed") << QStringList{"Red", "Unlicensed"} << LicenseStatus::unlicensed;
    // From here to Open Source, each row puts the losing tag first. Code that took the first known
    // tag in the list would fail; the rank of the statuses decides.
    QTest::newRow("Unlicensed before Partially Licensed")
        << QStringList{"Partially Licensed", "Unlicensed"} << LicenseStatus::unlicensed;
    QTest::newRow("Partially Licensed before Public Domain")
        << QStringList{"Public Domain", "Partially Licensed"} << LicenseStatus::partiallyLicensed;
    QTest::newRow("Public Domain before Open Source")
        << QStringList{"Open Source", "Public Domain"} << LicenseStatus::publicDomain;
    QTest::newRow("Open Source before Trial")
        << QStringList{"Trial", "Open Source"} << LicenseStatus::openSource;
    QTest::newRow("Trial") << QStringList{"Trial", "Work"} << LicenseStatus::trial;
    QTest::newRow("user tags only") << QStringList{"Work", "Blue"} << LicenseStatus::none;
    // The text shown for the combined status is not stored as a tag; the status comes from two
    // separate tags.
    QTest::newRow("display text is not a tag")
        << QStringList{"Licensed + Non-Commercial"} << LicenseStatus::none;
}

void LicenseStatusTest::parsing()
{
    QFETCH(QStringList, tags);
    QFETCH(LicenseStatus, expected);
    QCOMPARE(LicenseStatuses::from(tags), expected);
}

void LicenseStatusTest::casesInMenuOrderWithTheirTexts()
{
    // The order is part of what is tested, so a new or moved status needs the lists below changed
    // too.
    const QList<LicenseStatus> cases = LicenseStatuses::allCases();
    QCOMPARE(cases.size(), 8);
    QStringList texts;
    for (const LicenseStatus status : cases)
        texts.append(LicenseStatuses::rawValue(status));
    // These are display texts: the combined status has one text of its own here, but two tags in
    // the check below.
    QCOMPARE(texts, QStringList({"Licensed", "Licensed + Non-Commercial", "Unlicensed",
                                 "Partially Licensed", "Public Domain", "Open Source", "Trial",
                                 "No Status"}));
    QCOMPARE(LicenseStatuses::tags(LicenseStatus::licensedNonCommercial),
             QStringList({"Licensed", "Non-Commercial"}));
    QVERIFY(LicenseStatuses::tags(LicenseStatus::none).isEmpty());
    // Eight statuses give seven tags: the combined status adds only Non-Commercial to Licensed,
    // and none adds nothing.
    QCOMPARE(LicenseStatuses::allLicenseTags(),
             QStringList({"Licensed", "Non-Commercial", "Unlicensed", "Partially Licensed",
                          "Public Domain", "Open Source", "Trial"}));
}

void LicenseStatusTest::tagsOfEveryStatusParseBackToIt()
{
    for (const LicenseStatus status : LicenseStatuses::allCases()) {
        // Covers none as well: its tag list is empty, and an empty list parses to none. For the
        // combined status both tags must survive, or it would come back as licensed.
        QCOMPARE(LicenseStatuses::from(LicenseStatuses::tags(status)), status);
        // Keeps the two lists in step: a tag used by a status but absent from allLicenseTags would
        // fail here.
        for (const QString& tag : LicenseStatuses::tags(status))
            QVERIFY(LicenseStatuses::allLicenseTags().contains(tag));
    }
}

QTEST_GUILESS_MAIN(LicenseStatusTest)
#include "licensestatustest.moc"

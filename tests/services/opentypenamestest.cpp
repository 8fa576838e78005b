// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/opentypenames.h"

#include <QTest>

// Checks the words shown for OpenType feature, script and language tags, and which feature
// switches start on or are required. Each test is a table of literal tags and expected answers
// passed straight to the static functions of OpenTypeNames. Tags that are not known must come back
// unchanged instead of as empty text.
class OpenTypeNamesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void featureNames_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("fontName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("registered feature") << "liga" << "" << "Standard Ligatures";
        // The number is read from the last two characters and shown without its leading zero: ss03
        // becomes 3, while cv12 keeps 12.
        QTest::newRow("stylistic set by number") << "ss03" << "" << "Stylistic Set 3";
        QTest::newRow("character variant by number") << "cv12" << "" << "Character Variant 12";
        // A name supplied by the font replaces the built-in "Stylistic Set 1", after the spaces
        // around it are trimmed.
        QTest::newRow("the font's own name wins") << "ss01" << " Open digits " << "Open digits";
        // Numbered sets start at 1, so ss00 falls through to the rule for unknown tags and shows
        // itself.
        QTest::newRow("ss00 is no set") << "ss00" << "" << "ss00";
        QTest::newRow("unknown tag shows itself") << "xyz1" << "" << "xyz1";
    }

    void featureNames()
    {
        QFETCH(QString, tag);
        QFETCH(QString, fontName);
        QFETCH(QString, expected);
        QCOMPARE(OpenTypeNames::featureName(tag, fontName), expected);
    }

    void switchesStartWhereTheShaperLeavesThem_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("onByDefault");
        QTest::addColumn<bool>("required");
        QTest::newRow("kerning is on") << "kern" << true << false;
        QTest::newRow("ligatures are on") << "liga" << true << false;
        QTest::newRow("small capitals are off") << "smcp" << false << false;
        // Both required tags in this table also count as on by default. The two answers are
        // separate: kern is on as well, yet not required.
        QTest::newRow("marks are required") << "mark" << true << true;
        QTest::newRow("the shaper's pseudo-feature is not offered") << " RQD" << true << true;
    }

    void switchesStartWhereTheShaperLeavesThem()
    {
        QFETCH(QString, tag);
        QFETCH(bool, onByDefault);
        QFETCH(bool, required);
        QCOMPARE(OpenTypeNames::isOnByDefault(tag), onByDefault);
        QCOMPARE(OpenTypeNames::isRequired(tag), required);
    }

    void scriptsAndLanguagesInWords_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("isScript");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Cyrillic") << "cyrl" << true << "Cyrillic";
        QTest::newRow("Latin") << "latn" << true << "Latin";
        QTest::newRow("unknown script") << "zzzz" << true << "zzzz";
        // OpenType tags are four characters long, so the three-letter language tags carry a
        // trailing space that the lookup has to accept.
        QTest::newRow("Serbian") << "SRB " << false << "Serbian";
        QTest::newRow("Catalan") << "CAT " << false << "Catalan";
    }

    void scriptsAndLanguagesInWords()
    {
        QFETCH(QString, tag);
        QFETCH(bool, isScript);
        QFETCH(QString, expected);
        QCOMPARE(isScript ? OpenTypeNames::scriptName(tag) : OpenTypeNames::languageName(tag), expected);
    }
};

QTEST_GUILESS_MAIN(OpenTypeNamesTest)
#include "opentypenamestest.moc"

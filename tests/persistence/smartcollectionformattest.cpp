// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/smartcollectionformat.h"

#include "model/licensestatus.h"

#include <QTest>

namespace {

// Checks how JsonFormat writes lists of SmartCollection as JSON bytes and reads them back. The
// tests encode collections built by everyField and unlimited, or feed hand-written JSON, and pass
// the bytes through decoded, which hands back the list and fills an error text. Together they
// cover the round trip, the exact bytes written, the stored status names, the freedom allowed in
// the input, and the rule that a bad query costs one element and leaves a message. The two ids are
// shared by the tests and also appear as literal text in the JSON strings, so both places must
// change together.
const QUuid firstId = QUuid::fromString(u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
const QUuid sourceId = QUuid::fromString(u"0D3C52A4-6F0B-4B8E-9A61-2F3B7C1D9E05");

// Every field set, with text that needs escaping and characters outside the BMP.
FaceQuery everyField()
{
    // The values stay inside what the decoder accepts: widths and weights within 0 to 65535, code
    // points up to 1114111 and no surrogates. Code point 0 is included because it is a valid entry
    // that careless handling could take for the end of a text.
    FaceQuery query;
    query.limit = 0;
    query.text = QStringLiteral("Grotesk \"Neue\" / \\ \u00e9");
    query.familyPrefix = QStringLiteral("Inter");
    query.family = QStringLiteral("Inter");
    query.style = QStringLiteral("Bold Italic");
    query.postScriptName = QStringLiteral("Inter-BoldItalic");
    query.fullName = QStringLiteral("Inter Bold Italic");
    query.languages = {QStringLiteral("ru"), QStringLiteral("zh-cn")};
    query.scripts = {QStringLiteral("cyrl")};
    query.features = {QStringLiteral("smcp"), QStringLiteral("ss01")};
    query.characters = {U'\u014b', U'\u01c6', U'\U0001F600', 0};
    query.minWeight = 100;
    query.maxWeight = 900;
    query.minWidth = 1;
    query.maxWidth = 9;
    query.italic = true;
    query.monospace = false;
    query.variable = true;
    query.color = false;
    query.formats = {QStringLiteral("CFF"), QStringLiteral("TrueType")};
    query.active = false;
    query.licenseStatuses = LicenseStatuses::allCases();
    query.sources = {sourceId, firstId};
    return query;
}

// The limit is not written to JSON and a decoded query has limit 0, so a query meant to be
// compared with a decoded one has to start from 0 too.
FaceQuery unlimited()
{
    FaceQuery query;
    query.limit = 0;
    return query;
}

// A decode that fails as a whole turns into an empty list here, so an empty result alone doesn't
// tell failure from an empty input. Callers compare with a list that has elements, or check the
// size, and look at the error text where it matters.
QList<SmartCollection> decoded(const QByteArray& bytes, QString* error)
{
    const std::optional<QList<SmartCollection>> collections = JsonFormat::decodeSmartCollections(bytes, error);
    return collections.value_or(QList<SmartCollection>());
}

} // namespace

class SmartCollectionFormatTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyFieldRoundTrips()
    {
        // The second collection is the opposite extreme, with no name and no query field set. A
        // null QString compares equal to an empty one, so the name may come back as either.
        const QList<SmartCollection> collections{
            {firstId, QStringLiteral("Everything \u00ab\u043d\u0430\u0431\u043e\u0440\u00bb"), everyField()},
            {sourceId, QString(), unlimited()},
        };
        QString error;
        QCOMPARE(decoded(JsonFormat::encodeSmartCollections(collections), &error), collections);
        QCOMPARE(error, QString());

        // Each field on its own, so a field that is lost cannot hide behind another.
        const FaceQuery full = everyField();
        // The setters for weights and booleans use other values than everyField. Weights go to the
        // ends of the range, 0 and 65535, and each boolean takes the opposite value, so true and
        // false are both covered across the two halves of the test. A 0 or false that was mistaken
        // for "not set" would be lost and show up here.
        const QList<std::function<void(FaceQuery&)>> fields{
            [&](FaceQuery& q) { q.text = full.text; },
            [&](FaceQuery& q) { q.familyPrefix = full.familyPrefix; },
            [&](FaceQuery& q) { q.family = full.family; },
            [&](FaceQuery& q) { q.style = full.style; },
            [&](FaceQuery& q) { q.postScriptName = full.postScriptName; },
            [&](FaceQuery& q) { q.fullName = full.fullName; },
            [&](FaceQuery& q) { q.languages = full.languages; },
            [&](FaceQuery& q) { q.scripts = full.scripts; },
            [&](FaceQuery& q) { q.features = full.features; },
            [&](FaceQuery& q) { q.characters = full.characters; },
            [&](FaceQuery& q) { q.minWeight = 0; },
            [&](FaceQuery& q) { q.maxWeight = 65535; },
            [&](FaceQuery& q) { q.minWidth = full.minWidth; },
            [&](FaceQuery& q) { q.maxWidth = full.maxWidth; },
            [&](FaceQuery& q) { q.italic = false; },
            [&](FaceQuery& q) { q.monospace = true; },
            [&](FaceQuery& q) { q.variable = false; },
            [&](FaceQuery& q) { q.color = true; },
            [&](FaceQuery& q) { q.formats = full.formats; },
            [&](FaceQuery& q) { q.active = true; },
            [&](FaceQuery& q) { q.licenseStatuses = {LicenseStatus::none}; },
            [&](FaceQuery& q) { q.sources = full.sources; },
        };
        for (qsizetype i = 0; i < fields.size(); ++i) {
            SmartCollection one{firstId, QStringLiteral("One"), unlimited()};
            fields[i](one.query);
            // A setter that changed nothing would make the round trip below pass without testing
            // its field, so the query must first differ from the plain one. The message is the
            // index in the list above.
            QVERIFY2(!(one.query == unlimited()), qPrintable(QString::number(i)));
            QCOMPARE(decoded(JsonFormat::encodeSmartCollections({one}), &error), QList<SmartCollection>{one});
        }
    }

    // The form on disk is the stable one: keys in order, only the fields that are set,
    // statuses by their stored names, code points as numbers.
    void isWrittenExactly()
    {
        // U+014B is written as 331 and U+1F600 as the single number 128512, not as a surrogate
        // pair. The slash in "a/b" is written escaped, and italic appears although it is false,
        // because set to false is not the same as unset.
        FaceQuery query = unlimited();
        query.text = QStringLiteral("a/b");
        query.characters = {U'\u014b', U'\U0001F600'};
        query.minWeight = 300;
        query.italic = false;
        query.licenseStatuses = {LicenseStatus::licensedNonCommercial, LicenseStatus::openSource};
        query.sources = {sourceId};
        query.limit = 500; // never stored
        QCOMPARE(JsonFormat::encodeSmartCollections({{firstId, QStringLiteral("S"), query}}),
                 QByteArray("[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"name\":\"S\",\"query\":{"
                            "\"text\":\"a\\/b\",\"characters\":[331,128512],\"minWeight\":300,\"italic\":false,"
                            "\"licenseStatuses\":[\"licensedNonCommercial\",\"openSource\"],"
                            "\"sources\":[\"0D3C52A4-6F0B-4B8E-9A61-2F3B7C1D9E05\"]}}]"));
        QCOMPARE(JsonFormat::encodeSmartCollections({}), QByteArray("[]"));
    }

    void statusNamesAreStableAndDistinct()
    {
        // The set drops duplicates, so two statuses sharing a name would make it smaller than the
        // list of cases.
        QSet<QString> names;
        for (const LicenseStatus status : LicenseStatuses::allCases()) {
            const QString name = JsonFormat::licenseStatusName(status);
            QCOMPARE(JsonFormat::licenseStatusNamed(name), std::optional<LicenseStatus>(status));
            names.insert(name);
        }
        QCOMPARE(names.size(), LicenseStatuses::allCases().size());
        // The loop would still pass if a name changed in both directions at once. This literal
        // pins one spelling, since files already saved depend on it.
        QCOMPARE(JsonFormat::licenseStatusName(LicenseStatus::partiallyLicensed), QStringLiteral("partiallyLicensed"));
        // An unmatched name gives no value instead of some default status.
        QCOMPARE(JsonFormat::licenseStatusNamed(u"Licensed"), std::nullopt);
    }

    void readsAnyValidForm()
    {
        QString error;
        // The input has its keys in another order, extra white space, a lower-case UUID, a null
        // field and two unknown keys, "future" and "other". None of these is an error: null leaves
        // the field unset and unknown keys are passed over.
        const QList<SmartCollection> read = decoded(
            "[ {\"query\": {\"italic\": null, \"text\": \"x\", \"future\": [1], \"characters\": [65]},\n"
            "   \"name\": \"S\", \"id\": \"e621e1f8-c36c-495a-93fc-0c247a3e6e5f\", \"other\": 1} ]",
            &error);
        QCOMPARE(error, QString());
        // QCOMPARE leaves the function on a mismatch, so read[0] below is reached only when there
        // is an element.
        QCOMPARE(read.size(), 1);
        QCOMPARE(read[0].id, firstId);
        QCOMPARE(read[0].query.text, QStringLiteral("x"));
        QCOMPARE(read[0].query.italic, std::nullopt);
        QCOMPARE(read[0].query.characters, QList<char32_t>{U'A'});
        QCOMPARE(read[0].query.limit, 0);
    }

    // A value the query cannot hold costs its collection, never the others.
    void badQueryValueLeavesTheElementOut_data()
    {
        // Each row gives the raw JSON of a query and the middle part of the message it must cause.
        // An empty fault selects the message for a query that isn't an object at all.
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("fault");
        QTest::newRow("text a number") << QByteArray("{\"text\":1}") << "has \"text\" that is not a string";
        QTest::newRow("weight a fraction") << QByteArray("{\"minWeight\":400.5}") << "has \"minWeight\" that is not a whole number from 0 to 65535";
        // Cut down to 16 bits, 70000 would become 4464 and look like an ordinary number, so the
        // range has to be checked before any narrowing.
        QTest::newRow("weight past 16 bits") << QByteArray("{\"maxWeight\":70000}") << "has \"maxWeight\" that is not a whole number from 0 to 65535";
        QTest::newRow("width negative") << QByteArray("{\"minWidth\":-1}") << "has \"minWidth\" that is not a whole number from 0 to 65535";
        // This is the largest unsigned 64-bit number, which does not fit a signed 64-bit integer
        // and must still be refused, not wrapped or clamped.
        QTest::newRow("huge width") << QByteArray("{\"maxWidth\":18446744073709551615}") << "has \"maxWidth\" that is not a whole number from 0 to 65535";
        QTest::newRow("italic a string") << QByteArray("{\"italic\":\"yes\"}") << "has \"italic\" that is not a boolean";
        QTest::newRow("languages a string") << QByteArray("{\"languages\":\"ru\"}") << "has \"languages\" that is not an array";
        // The first entry is valid, so this shows that one bad entry rejects the collection and is
        // not just dropped from the list.
        QTest::newRow("a script that is a number") << QByteArray("{\"scripts\":[\"cyrl\",4]}") << "has \"scripts\" that holds something that is not a string";
        // 1114112 is 0x110000, one more than the last code point, 0x10FFFF.
        QTest::newRow("code point past Unicode") << QByteArray("{\"characters\":[1114112]}") << "has \"characters\" that holds something that is not a whole number from 0 to 1114111";
        QTest::newRow("code point as text") << QByteArray("{\"characters\":[\"A\"]}") << "has \"characters\" that holds something that is not a whole number from 0 to 1114111";
        // 56320 is 0xDC00, the first low surrogate. It lies within the numeric range, so it needs
        // a check and a message of its own.
        QTest::newRow("surrogate code point") << QByteArray("{\"characters\":[56320]}") << "has \"characters\" that holds a surrogate, which is not a character";
        QTest::newRow("status by its display text") << QByteArray("{\"licenseStatuses\":[\"Open Source\"]}") << "has \"licenseStatuses\" that holds an unknown status: \"Open Source\"";
        // QUuid::fromString accepts braces, so the stored form is stricter than what Qt alone
        // would let through.
        QTest::newRow("source that is not a UUID") << QByteArray("{\"sources\":[\"{0D3C52A4-6F0B-4B8E-9A61-2F3B7C1D9E05}\"]}") << "has \"sources\" that holds something that is not a valid UUID: \"{0D3C52A4-6F0B-4B8E-9A61-2F3B7C1D9E05}\"";
        QTest::newRow("query an array") << QByteArray("[]") << "";
    }
    void badQueryValueLeavesTheElementOut()
    {
        QFETCH(QByteArray, query);
        QFETCH(QString, fault);
        // The bad element comes first, so the decoder has to carry on after it to reach the good
        // one. The query text is pasted in unquoted, which lets a row supply any JSON value.
        const QByteArray bytes = "[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"name\":\"Bad\",\"query\":" + query
            + "},{\"id\":\"0D3C52A4-6F0B-4B8E-9A61-2F3B7C1D9E05\",\"name\":\"Good\",\"query\":{}}]";
        QString error;
        const QList<SmartCollection> read = decoded(bytes, &error);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read[0].name, QStringLiteral("Good"));
        // Elements count from 0. The first row, for example, expects: element 0, query has "text"
        // that is not a string; it was left out.
        const QString expected = fault.isEmpty() ? QStringLiteral("element 0 has \"query\" that is not an object; it was left out")
                                                 : QStringLiteral("element 0, query ") + fault + QStringLiteral("; it was left out");
        QCOMPARE(error, expected);
    }
};

// Only a core application is created, so the test needs no display.
QTEST_GUILESS_MAIN(SmartCollectionFormatTest)
#include "smartcollectionformattest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/smartcollectionformat.h"

#include "model/foldersource.h"
#include "persistence/jsonformat.h"
#include "persistence/jsonreader.h"
#include "persistence/jsontext.h"

#include <QCoreApplication>

#include <array>
#include <utility>

namespace JsonFormat {

namespace {

using namespace JsonReader;

// Turns smart collections into compact JSON and back. Encoding appends straight to one byte array,
// with a QueryWriter leaving out query fields that are not set. Decoding parses the whole document
// first, then takes each element through one reader for its id and name and a second for its
// query; an element joins the result only when both are ok, so one bad element does not cost the
// others. The table below serves both directions, so a status is written and recognised by the
// same entry.
constexpr std::array<std::pair<LicenseStatus, const char*>, 8> statusNames{{
    {LicenseStatus::licensed, "licensed"},
    {LicenseStatus::licensedNonCommercial, "licensedNonCommercial"},
    {LicenseStatus::unlicensed, "unlicensed"},
    {LicenseStatus::partiallyLicensed, "partiallyLicensed"},
    {LicenseStatus::publicDomain, "publicDomain"},
    {LicenseStatus::openSource, "openSource"},
    {LicenseStatus::trial, "trial"},
    {LicenseStatus::none, "none"},
}};

constexpr qint64 largestClass = 65535;   // usWeightClass and usWidthClass are 16 bits

// A field added to FaceQuery must be written and read here too, or saving a smart
// collection silently drops it: this trips when the struct grows. (64-bit layout.)
static_assert(sizeof(void*) != 8 || sizeof(FaceQuery) == 368, "FaceQuery changed: store the new field");

// Writes the separator and the key of the next member of the query object.
class QueryWriter final
{
public:
    // Holds a reference, so the array must outlive the writer. The object is complete only once
    // the destructor has added the closing brace.
    explicit QueryWriter(QByteArray& out) : out(out) { out.append('{'); }
    ~QueryWriter() { out.append('}'); }
    // A copy would add a second closing brace to the same array when it is destroyed.
    QueryWriter(const QueryWriter&) = delete;
    QueryWriter& operator=(const QueryWriter&) = delete;

    void string(const char* key, const QString& value)
    {
        // An empty string counts as not set; readQuery() turns the missing key back into an empty
        // string.
        if (value.isEmpty())
            return;
        // The parameter hides the method of the same name, hence this->.
        this->key(key);
        JsonText::appendString(out, value);
    }

    void strings(const char* key, const QStringList& values)
    {
        list(key, values, [this](const QString& value) { JsonText::appendString(out, value); });
    }

    template<typename Number>
    void numbers(const char* key, const QList<Number>& values)
    {
        // The cast picks one overload for every number type, char32_t included: U+0041 is written
        // as 65.
        list(key, values, [this](Number value) { out.append(QByteArray::number(qint64(value))); });
    }

    void number(const char* key, const std::optional<int>& value)
    {
        // Tests for presence, not for the value: a minimum of 0 is written.
        if (!value)
            return;
        this->key(key);
        out.append(QByteArray::number(*value));
    }

    void boolean(const char* key, const std::optional<bool>& value)
    {
        // A stored false differs from no key at all: the first asks for faces without the trait,
        // the second leaves the field unset.
        if (!value)
            return;
        this->key(key);
        out.append(*value ? "true" : "false");
    }

private:
    template<typename List, typename Write>
    void list(const char* name, const List& values, Write write)
    {
        if (values.isEmpty())
            return;
        key(name);
        out.append('[');
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i > 0)
                out.append(',');
            write(values[i]);
        }
        out.append(']');
    }

    void key(const char* name)
    {
        // The comma belongs to the member that follows, so skipped fields leave no gap: minWeight
        // 400 and italic false alone give {"minWeight":400,"italic":false}.
        if (!first)
            out.append(',');
        first = false;
        // The name goes out unescaped, so it must be a plain literal without quotes or
        // backslashes.
        out.append('"').append(name).append("\":");
    }

    QByteArray& out;
    bool first = true;
};

// The writer lives until the end of the function, so its closing brace follows the last member. A
// query with nothing set becomes {}.
void appendQuery(QByteArray& out, const FaceQuery& query)
{
    QueryWriter writer(out);
    writer.string("text", query.text);
    writer.string("familyPrefix", query.familyPrefix);
    writer.string("family", query.family);
    writer.string("style", query.style);
    writer.string("postScriptName", query.postScriptName);
    writer.string("fullName", query.fullName);
    writer.strings("languages", query.languages);
    writer.strings("scripts", query.scripts);
    writer.strings("features", query.features);
    writer.strings("formats", query.formats);
    writer.numbers("characters", query.characters);
    writer.number("minWeight", query.minWeight);
    writer.number("maxWeight", query.maxWeight);
    writer.number("minWidth", query.minWidth);
    writer.number("maxWidth", query.maxWidth);
    writer.boolean("italic", query.italic);
    writer.boolean("monospace", query.monospace);
    writer.boolean("variable", query.variable);
    writer.boolean("color", query.color);
    writer.boolean("active", query.active);
    // Names rather than enum values are stored, so reordering LicenseStatus does not change the
    // meaning of existing files.
    QStringList statuses;
    for (const LicenseStatus status : query.licenseStatuses)
        statuses.append(licenseStatusName(status));
    writer.strings("licenseStatuses", statuses);
    QStringList sources;
    for (const QUuid& id : query.sources)
        sources.append(uuidText(id));
    writer.strings("sources", sources);
}

std::optional<int> classIn(ObjectReader& reader, const char* key)
{
    const std::optional<qint64> value = reader.optionalInteger(key, 0, largestClass);
    // The reader was asked for 0 to 65535, so narrowing to int loses nothing.
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

// Returns a query even after a fault, possibly half filled, so the caller must check the reader
// before using it.
FaceQuery readQuery(ObjectReader& reader)
{
    FaceQuery query;
    // No key carries the limit, so it is set here instead of being left at the default of
    // FaceQuery.
    query.limit = 0;
    query.text = reader.optionalString("text").value_or(QString());
    query.familyPrefix = reader.optionalString("familyPrefix").value_or(QString());
    query.family = reader.optionalString("family").value_or(QString());
    query.style = reader.optionalString("style").value_or(QString());
    query.postScriptName = reader.optionalString("postScriptName").value_or(QString());
    query.fullName = reader.optionalString("fullName").value_or(QString());
    query.languages = reader.stringList("languages");
    query.scripts = reader.stringList("scripts");
    query.features = reader.stringList("features");
    query.formats = reader.stringList("formats");
    for (const qint64 code : reader.integerList("characters", 0, 0x10FFFF)) {
        // The range above still lets surrogates through: 55296 (0xD800) lies within it and is
        // refused here, while 57344 (0xE000) is accepted.
        if (code >= 0xD800 && code <= 0xDFFF) {
            reader.failValue("characters", QCoreApplication::translate("SmartCollectionFormat", "holds a surrogate, which is not a character"));
            break;
        }
        query.characters.append(char32_t(code));
    }
    query.minWeight = classIn(reader, "minWeight");
    query.maxWeight = classIn(reader, "maxWeight");
    query.minWidth = classIn(reader, "minWidth");
    query.maxWidth = classIn(reader, "maxWidth");
    query.italic = reader.optionalBoolean("italic");
    query.monospace = reader.optionalBoolean("monospace");
    query.variable = reader.optionalBoolean("variable");
    query.color = reader.optionalBoolean("color");
    query.active = reader.optionalBoolean("active");
    for (const QString& name : reader.stringList("licenseStatuses")) {
        // The match is exact, including case: "Licensed" is unknown.
        const std::optional<LicenseStatus> status = licenseStatusNamed(name);
        if (!status) {
            reader.failValue("licenseStatuses", QCoreApplication::translate("SmartCollectionFormat", "holds an unknown status: \"%1\"").arg(name));
            break;
        }
        query.licenseStatuses.append(*status);
    }
    query.sources = reader.uuidList("sources");
    return query;
}

} // namespace

QString licenseStatusName(LicenseStatus status)
{
    for (const auto& [known, name] : statusNames) {
        if (known == status)
            return QLatin1StringView(name);
    }
    // Reached only by a value absent from the table, which therefore reads back as
    // LicenseStatus::none.
    return QStringLiteral("none");
}

std::optional<LicenseStatus> licenseStatusNamed(QStringView name)
{
    for (const auto& [status, known] : statusNames) {
        if (name == QLatin1StringView(known))
            return status;
    }
    return std::nullopt;
}

QByteArray encodeSmartCollections(const QList<SmartCollection>& collections)
{
    QByteArray out;
    out.append('[');
    for (const SmartCollection& collection : collections) {
        // The opening bracket alone makes the size 1, so the first element gets no comma.
        if (out.size() > 1)
            out.append(',');
        // This leaves the element's object open; the query member and the closing brace are added
        // below.
        appendIdAndName(out, collection.id, collection.name);
        out.append(",\"query\":");
        appendQuery(out, collection.query);
        out.append('}');
    }
    out.append(']');
    return out;
}

std::optional<QList<SmartCollection>> decodeSmartCollections(const QByteArray& bytes, QString* error)
{
    const std::optional<Json> document = parse(bytes, error);
    // Nothing is returned only when the document as a whole is unusable. An empty array gives an
    // empty list, which callers must tell apart from that.
    if (!document || !requireArray(*document, error))
        return std::nullopt;
    QList<SmartCollection> collections;
    Skipped skipped(error);
    // Shared by both readers of every element, so it is read only after one of them has stopped
    // being ok.
    QString fault;
    for (size_t i = 0; i < document->size(); ++i) {
        ObjectReader reader((*document)[i], elementPlace(i), &fault);
        SmartCollection collection;
        collection.id = reader.uuid("id");
        collection.name = reader.string("name");
        const Json* query = reader.object("query");
        // The query pointer may be followed only after this check, since a missing query is a
        // fault of the element.
        if (reader.ok()) {
            ObjectReader queryReader(*query, elementPlace(i) + QCoreApplication::translate("SmartCollectionFormat", ", query"), &fault);
            collection.query = readQuery(queryReader);
            // The query has a reader of its own, so the check of the outer reader below would not
            // notice its faults.
            if (!queryReader.ok()) {
                skipped.add(fault);
                continue;
            }
        }
        if (!reader.ok()) {
            skipped.add(fault);
            continue;
        }
        collections.append(std::move(collection));
    }
    return collections;
}

} // namespace JsonFormat

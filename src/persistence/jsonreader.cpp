// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/jsonreader.h"

#include "persistence/jsonformat.h"
#include "persistence/jsontext.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>
#include <string_view>

namespace JsonReader {

namespace {

// The library's messages start with a tag such as "[json.exception.parse_error.101] ";
// the rest is the readable part.
QString describe(const nlohmann::json::exception& e)
{
    // The view only borrows the exception's text, so cutting the tag copies nothing; a message
    // without a closing "] " is kept whole.
    std::string_view what = e.what();
    if (what.starts_with('[')) {
        const size_t end = what.find("] ");
        if (end != std::string_view::npos)
            what.remove_prefix(end + 2);
    }
    return QString::fromUtf8(what.data(), qsizetype(what.size()));
}

// The value when it is a whole number in the range (a number written as 3.0 is not).
std::optional<qint64> integerIn(const Json& value, qint64 minimum, qint64 maximum)
{
    qint64 number = 0;
    // The unsigned test comes first because is_number_integer() is true for unsigned numbers too,
    // and reading a large one as qint64 would wrap.
    if (value.is_number_unsigned()) {
        const quint64 big = value.get<quint64>();
        // For example, 9223372036854775808 is one past the largest qint64; converted, it would
        // turn negative and could slip into a range that allows negative numbers.
        if (big > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        number = qint64(big);
    } else if (value.is_number_integer()) {
        number = value.get<qint64>();
    } else {
        return std::nullopt;
    }
    if (number < minimum || number > maximum)
        return std::nullopt;
    return number;
}

} // namespace

// The size is passed along, so a U+0000 inside the string does not cut it short.
QString fromStd(const std::string& text)
{
    return JsonText::fromUtf8(text.data(), qsizetype(text.size()));
}

std::optional<Json> parse(const QByteArray& bytes, QString* error)
{
    try {
        return Json::parse(bytes.cbegin(), bytes.cend());
    } catch (const nlohmann::json::exception& e) {
        *error = describe(e);
        return std::nullopt;
    }
}

// *error is written only on failure; a caller's earlier text stays when the document is an array.
bool requireArray(const Json& document, QString* error)
{
    if (document.is_array())
        return true;
    *error = QCoreApplication::translate("JsonReader", "the top level is not an array");
    return false;
}

QString elementPlace(size_t index)
{
    // The index is printed as passed, so whether counting starts at 0 or 1 is up to the caller.
    return QCoreApplication::translate("JsonReader", "element %1").arg(index);
}

// Only a reference to the object is kept, so the document must outlive the reader and the pointers
// its lookups return. A value that is not an object fails here, which makes the lookups return
// before they touch it.
ObjectReader::ObjectReader(const Json& object, QString place, QString* error)
    : json(object), place(std::move(place)), error(error)
{
    if (!json.is_object())
        fail(QCoreApplication::translate("JsonReader", "is not an object"));
}

// Null means a missing key or an earlier failure. A key stored as null does count as present, so
// string() and the other required lookups then report a wrong type.
const Json* ObjectReader::field(const char* key)
{
    if (!ok())
        return nullptr;
    const auto it = json.find(key);
    if (it == json.end()) {
        fail(QCoreApplication::translate("JsonReader", "has no key \"%1\"").arg(QLatin1StringView(key)));
        return nullptr;
    }
    return &*it;
}

// Never fails by itself, so after a null result only ok() tells an absent value from an earlier
// failure.
const Json* ObjectReader::optionalField(const char* key)
{
    if (!ok())
        return nullptr;
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return nullptr;
    return &*it;
}

// An empty result may be a stored "" or a failure; ok() tells them apart.
QString ObjectReader::string(const char* key)
{
    const Json* value = field(key);
    if (!value)
        return {};
    if (!value->is_string()) {
        failType(key, "a string");
        return {};
    }
    // get_ref() throws on a value of another type, so the check above has to come first.
    return fromStd(value->get_ref<const std::string&>());
}

bool ObjectReader::boolean(const char* key)
{
    const Json* value = field(key);
    if (!value)
        return false;
    if (!value->is_boolean()) {
        failType(key, "a boolean");
        return false;
    }
    return value->get<bool>();
}

QUuid ObjectReader::uuid(const char* key)
{
    const QString text = string(key);
    // Tests ok() rather than an empty text: a stored "" must still be reported as an invalid UUID
    // below.
    if (!ok())
        return {};
    // QUuid::fromString() also takes braces, so the stricter form is checked before it is called.
    if (!JsonFormat::isCanonicalUuid(text)) {
        failValue(key, QCoreApplication::translate("JsonReader", "is not a valid UUID: \"%1\"").arg(text));
        return {};
    }
    return QUuid::fromString(text);
}

const Json* ObjectReader::array(const char* key)
{
    const Json* value = field(key);
    // A null value has already been recorded as a failure by field() and is passed on as it is.
    if (value && !value->is_array()) {
        failType(key, "an array");
        return nullptr;
    }
    return value;
}

const Json* ObjectReader::object(const char* key)
{
    const Json* value = field(key);
    if (value && !value->is_object()) {
        failType(key, "an object");
        return nullptr;
    }
    return value;
}

std::optional<QString> ObjectReader::optionalString(const char* key)
{
    const Json* value = optionalField(key);
    if (!value)
        return std::nullopt;
    if (!value->is_string()) {
        failType(key, "a string");
        return std::nullopt;
    }
    return fromStd(value->get_ref<const std::string&>());
}

std::optional<bool> ObjectReader::optionalBoolean(const char* key)
{
    const Json* value = optionalField(key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean()) {
        failType(key, "a boolean");
        return std::nullopt;
    }
    return value->get<bool>();
}

std::optional<qint64> ObjectReader::optionalInteger(const char* key, qint64 minimum, qint64 maximum)
{
    const Json* value = optionalField(key);
    if (!value)
        return std::nullopt;
    const std::optional<qint64> number = integerIn(*value, minimum, maximum);
    // No value comes back for an absent key as well as a bad number, but only the bad number marks
    // the reader as failed.
    if (!number)
        failValue(key, QCoreApplication::translate("JsonReader", "is not a whole number from %1 to %2").arg(minimum).arg(maximum));
    return number;
}

const Json* ObjectReader::optionalArray(const char* key)
{
    const Json* value = optionalField(key);
    if (value && !value->is_array()) {
        failType(key, "an array");
        return nullptr;
    }
    return value;
}

QStringList ObjectReader::stringList(const char* key)
{
    QStringList list;
    const Json* values = optionalArray(key);
    if (!values)
        return list;
    for (const Json& value : *values) {
        if (!value.is_string()) {
            failValue(key, QCoreApplication::translate("JsonReader", "holds something that is not a string"));
            // One bad item discards the strings gathered so far; the caller gets the whole list or
            // an empty one with ok() false.
            return {};
        }
        list.append(fromStd(value.get_ref<const std::string&>()));
    }
    return list;
}

QList<QUuid> ObjectReader::uuidList(const char* key)
{
    QList<QUuid> ids;
    // When stringList() fails it returns an empty list, so the loop does not run and its fault
    // stays the recorded one.
    for (const QString& text : stringList(key)) {
        if (!JsonFormat::isCanonicalUuid(text)) {
            failValue(key, QCoreApplication::translate("JsonReader", "holds something that is not a valid UUID: \"%1\"").arg(text));
            return {};
        }
        ids.append(QUuid::fromString(text));
    }
    return ids;
}

QList<qint64> ObjectReader::integerList(const char* key, qint64 minimum, qint64 maximum)
{
    QList<qint64> numbers;
    const Json* values = optionalArray(key);
    if (!values)
        return numbers;
    for (const Json& value : *values) {
        const std::optional<qint64> number = integerIn(value, minimum, maximum);
        if (!number) {
            failValue(key, QCoreApplication::translate("JsonReader", "holds something that is not a whole number from %1 to %2").arg(minimum).arg(maximum));
            return {};
        }
        numbers.append(*number);
    }
    return numbers;
}

void ObjectReader::failValue(const char* key, const QString& what)
{
    // Both arguments go into one arg() call, so a "%1" inside what, which can quote text from the
    // file, is not replaced. A full line reads: element 3 has "name" that is not a string.
    fail(QCoreApplication::translate("JsonReader", "has \"%1\" that %2").arg(QLatin1StringView(key), what));
}

void ObjectReader::fail(const QString& what)
{
    // Later faults are dropped, so *error keeps the first one.
    if (failed)
        return;
    failed = true;
    *error = place + u' ' + what;
}

void ObjectReader::failType(const char* key, const char* type)
{
    failValue(key, QCoreApplication::translate("JsonReader", "is not %1").arg(QLatin1StringView(type)));
}

Skipped::~Skipped()
{
    // translate() takes an int, hence the cap. With a count of 0 this is -1, but neither branch
    // below runs and *error is left alone. Three faults give "it and 2 more".
    const int more = int(std::min<qsizetype>(count - 1, std::numeric_limits<int>::max()));
    if (count == 1)
        *error = first + QCoreApplication::translate("JsonReader", "; it was left out");
    else if (count > 1)
        *error = first + QCoreApplication::translate("JsonReader", "; it and %n more were left out", nullptr, more);
}

void Skipped::add(const QString& fault)
{
    // The old count is compared, so only the first fault's text is stored and later ones just
    // raise the count.
    if (count++ == 0)
        first = fault;
}

} // namespace JsonReader

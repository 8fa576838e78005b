// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <optional>

// Reading the stored files' JSON: the pieces every decoder of JsonFormat shares. Nothing
// here throws; faults become one-line descriptions.
namespace JsonReader {

using Json = nlohmann::json;

QString fromStd(const std::string& text);

// The parsed document, or nothing with the parser's description in *error.
std::optional<Json> parse(const QByteArray& bytes, QString* error);

// False, with "the top level is not an array" in *error, unless the document is one.
bool requireArray(const Json& document, QString* error);

// "element 3": where a fault was found.
QString elementPlace(size_t index);

// Reads the fields of one object; the first failure is kept in *error with the place
// it was found, and every later lookup on the same reader returns a dummy value.
// The optional lookups treat a missing key and null alike as no value.
class ObjectReader final
{
public:
    ObjectReader(const Json& object, QString place, QString* error);

    bool ok() const { return !failed; }

    const Json* field(const char* key);
    QString string(const char* key);
    bool boolean(const char* key);
    // The canonical 8-4-4-4-12 form, either case.
    QUuid uuid(const char* key);
    const Json* array(const char* key);
    const Json* object(const char* key);

    std::optional<QString> optionalString(const char* key);
    std::optional<bool> optionalBoolean(const char* key);
    // A whole number from minimum to maximum.
    std::optional<qint64> optionalInteger(const char* key, qint64 minimum, qint64 maximum);
    // An array of strings; empty when the key is missing.
    QStringList stringList(const char* key);
    // An array of canonical UUIDs; empty when the key is missing.
    QList<QUuid> uuidList(const char* key);
    // An array of whole numbers from minimum to maximum; empty when the key is missing.
    QList<qint64> integerList(const char* key, qint64 minimum, qint64 maximum);

    // Fails with "has \"key\" that <what>".
    void failValue(const char* key, const QString& what);

private:
    const Json* optionalField(const char* key);
    const Json* optionalArray(const char* key);
    void fail(const QString& what);
    void failType(const char* key, const char* type);

    const Json& json;
    QString place;
    QString* error;
    bool failed = false;
};

// The elements left out of a list that was otherwise read: the first one's fault and how
// many more there were, for the one line the caller prints, written to *error when this
// goes out of scope.
class Skipped final
{
public:
    explicit Skipped(QString* error) : error(error) {}
    ~Skipped();
    Skipped(const Skipped&) = delete;
    Skipped& operator=(const Skipped&) = delete;

    void add(const QString& fault);

private:
    QString* error;
    QString first;
    qsizetype count = 0;
};

} // namespace JsonReader

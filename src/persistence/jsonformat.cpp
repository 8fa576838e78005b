// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/jsonformat.h"

#include "persistence/jsonreader.h"
#include "persistence/jsontext.h"
#include "platform/systemfiles.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace JsonFormat {

namespace {

using namespace JsonReader;

// A path whose bytes are not all UTF-8 cannot be a JSON string as it is: it is written as
// "bytes:" and the base64url form of its bytes. No stored path is relative, so the form
// cannot be mistaken for one, and a reader that does not know it still reads the file
// (it only finds no file at that "path").
const QString pathBytesPrefix = QStringLiteral("bytes:");

// Writes one path as a JSON string. A path with foreign bytes is stored as encoded bytes: 2F E9
// becomes "bytes:L-k", where "-" comes from the URL alphabet and no "=" padding follows.
// pathFrom() must use the same options to read it back.
void appendPath(QByteArray& out, const QString& path)
{
    if (!SystemFiles::hasForeignBytes(path)) {
        JsonText::appendString(out, path);
        return;
    }
    const QByteArray bytes = SystemFiles::encodePath(path);
    JsonText::appendString(out, pathBytesPrefix
                                    + QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));
}

// Undoes appendPath(): "bytes:L2E" gives the path "/a". Text without the prefix comes back as it
// is, so files that hold only plain paths read the same way.
QString pathFrom(QString text)
{
    if (!text.startsWith(pathBytesPrefix))
        return text;
    // Decoding is strict, so a stray character makes it fail instead of being skipped, which would
    // yield a different path. A character outside Latin-1 turns into "?" first, which is not in
    // the alphabet either.
    const auto decoded = QByteArray::fromBase64Encoding(text.sliced(pathBytesPrefix.size()).toLatin1(),
                                                        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals
                                                            | QByteArray::AbortOnBase64DecodingErrors);
    // Text that merely begins with the prefix is kept unchanged unless it decodes to an absolute
    // path, the only kind this form stands for.
    if (!decoded || !decoded.decoded.startsWith('/'))
        return text;
    return SystemFiles::decodePath(decoded.decoded);
}

} // namespace

// Accepts just the form 8-4-4-4-12 without braces, in either letter case, although uuidText()
// writes upper case. The digits are tested by ASCII range, so digits of other scripts fail.
bool isCanonicalUuid(QStringView text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The groups of 8, 4, 4 and 4 digits put the dashes at 8, 13, 18 and 23; the last 12
        // digits fill 24 to 35.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')
                     || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

// Leaves the object open after the name: the caller adds its further fields, each starting with a
// comma, and the closing brace.
void appendIdAndName(QByteArray& out, const QUuid& id, const QString& name)
{
    out.append("{\"id\":");
    JsonText::appendString(out, uuidText(id));
    out.append(",\"name\":");
    JsonText::appendString(out, name);
}

// The files are written by hand rather than through the JSON library: its writer does
// not escape "/", and building a document first doubles the work for a large list.
QByteArray encodeSources(const QList<FolderSource>& sources)
{
    QByteArray out;
    out.reserve(2 + sources.size() * 128);
    out.append('[');
    for (const FolderSource& source : sources) {
        // Only the opening bracket is there before the first element, so a size above 1 means that
        // an element precedes this one and needs a comma.
        if (out.size() > 1)
            out.append(',');
        out.append("{\"id\":");
        JsonText::appendString(out, uuidText(source.id));
        out.append(",\"path\":");
        appendPath(out, source.path);
        out.append(",\"name\":");
        JsonText::appendString(out, source.name);
        out.append('}');
    }
    out.append(']');
    return out;
}

QByteArray encodeCollections(const QList<FontCollection>& collections)
{
    QByteArray out;
    out.append('[');
    for (const FontCollection& collection : collections) {
        if (out.size() > 1)
            out.append(',');
        appendIdAndName(out, collection.id, collection.name);
        out.append(",\"members\":[");
        bool first = true;
        for (const CollectionMember& member : collection.members) {
            out.append(first ? "{\"path\":" : ",{\"path\":");
            first = false;
            appendPath(out, member.path);
            out.append(member.isDirectory ? ",\"isDirectory\":true}" : ",\"isDirectory\":false}");
        }
        out.append(']');
        // An absent icon writes no key at all, not null or an empty string, so decodeCollections()
        // can tell absent from present.
        if (collection.iconPath) {
            out.append(",\"iconPath\":");
            JsonText::appendString(out, *collection.iconPath);
        }
        out.append('}');
    }
    out.append(']');
    return out;
}

// Sorting makes the output depend on the set's contents alone: a QSet has no fixed order, and
// equal sets could otherwise give different files.
QByteArray encodeActivatedFonts(const QSet<QString>& paths)
{
    // Every path is encoded once into one buffer, and the pieces are then put in byte
    // order: comparing the encoded bytes is much cheaper than comparing the strings.
    QByteArray encoded;
    encoded.reserve(paths.size() * 128);
    // Offsets are kept rather than pointers because the buffer may move as it grows past the
    // reserved size; base is taken only after the last append.
    std::vector<std::pair<qsizetype, qsizetype>> pieces; // offset, length
    pieces.reserve(size_t(paths.size()));
    for (const QString& path : paths) {
        const qsizetype offset = encoded.size();
        appendPath(encoded, path);
        pieces.emplace_back(offset, encoded.size() - offset);
    }
    const char* const base = encoded.constData();
    std::sort(pieces.begin(), pieces.end(), [base](const auto& a, const auto& b) {
        const int order = std::memcmp(base + a.first, base + b.first,
                                      size_t(std::min(a.second, b.second)));
        // When one piece is the beginning of the other, the shorter goes first, which keeps this a
        // strict order as std::sort requires.
        return order < 0 || (order == 0 && a.second < b.second);
    });
    // Room for the pieces, a comma for each and two brackets. Three paths need only two commas, so
    // one byte stays spare and the resize below cuts it off; an empty set fills exactly the two
    // bytes of "[]".
    QByteArray out(encoded.size() + qsizetype(pieces.size()) + 2, Qt::Uninitialized);
    char* o = out.data();
    *o++ = '[';
    for (const auto& [offset, length] : pieces) {
        if (o != out.constData() + 1)
            *o++ = ',';
        std::memcpy(o, base + offset, size_t(length));
        o += length;
    }
    *o++ = ']';
    out.resize(o - out.constData());
    return out;
}

// Returns nothing when the text does not parse or is not an array. A faulty element costs only
// itself: it is noted in skipped and the others are still returned, in file order.
std::optional<QList<FolderSource>> decodeSources(const QByteArray& bytes, QString* error)
{
    const std::optional<Json> document = parse(bytes, error);
    if (!document || !requireArray(*document, error))
        return std::nullopt;
    QList<FolderSource> sources;
    sources.reserve(qsizetype(document->size()));
    Skipped skipped(error);
    QString fault;
    for (size_t i = 0; i < document->size(); ++i) {
        ObjectReader reader((*document)[i], elementPlace(i), &fault);
        FolderSource source;
        source.id = reader.uuid("id");
        source.path = pathFrom(reader.string("path"));
        source.name = reader.string("name");
        // The reader is asked once, after all fields are read, so nothing taken from it may be
        // kept before this check.
        if (!reader.ok()) {
            skipped.add(fault);
            continue;
        }
        sources.append(std::move(source));
    }
    return sources;
}

// Fails as a whole only where decodeSources() does. Below that there are two levels of loss: a
// collection with a faulty field of its own is dropped with its members, while a faulty member is
// dropped alone.
std::optional<QList<FontCollection>> decodeCollections(const QByteArray& bytes, QString* error)
{
    const std::optional<Json> document = parse(bytes, error);
    if (!document || !requireArray(*document, error))
        return std::nullopt;
    QList<FontCollection> collections;
    collections.reserve(qsizetype(document->size()));
    Skipped skipped(error);
    QString fault;
    for (size_t i = 0; i < document->size(); ++i) {
        ObjectReader reader((*document)[i], elementPlace(i), &fault);
        FontCollection collection;
        collection.id = reader.uuid("id");
        collection.name = reader.string("name");
        const Json* members = reader.array("members");
        collection.iconPath = reader.optionalString("iconPath");
        // This check must come before members is dereferenced, since the pointer is only good when
        // the array was really read.
        if (!reader.ok()) {
            skipped.add(fault);
            continue;
        }
        collection.members.reserve(qsizetype(members->size()));
        for (size_t m = 0; m < members->size(); ++m) {
            // One odd member costs that member, not its collection.
            ObjectReader memberReader((*members)[m],
                                      elementPlace(i) + QCoreApplication::translate("JsonFormat", ", member %1").arg(m),
                                      &fault);
            CollectionMember member;
            member.path = pathFrom(memberReader.string("path"));
            member.isDirectory = memberReader.boolean("isDirectory");
            if (!memberReader.ok()) {
                skipped.add(fault);
                continue;
            }
            collection.members.append(std::move(member));
        }
        collections.append(std::move(collection));
    }
    return collections;
}

// Tries the direct reader first and falls back to the full parser, which can pass over single odd
// elements and report them. Both roads end in withBytes(), so encoded paths are restored either
// way.
std::optional<QSet<QString>> decodeActivatedFonts(const QByteArray& bytes, QString* error)
{
    // The list can hold tens of thousands of paths and is read at every start; the
    // library's reader is several times slower than the direct one, which takes the
    // file whenever it is a plain array of strings.
    const auto withBytes = [](QSet<QString> paths) {
        // The encoded paths are gathered before any is replaced, because removing from or
        // inserting into the set while iterating over it would invalidate the iterators.
        QStringList encoded;
        for (const QString& path : std::as_const(paths)) {
            if (path.startsWith(pathBytesPrefix))
                encoded.append(path);
        }
        for (const QString& path : std::as_const(encoded)) {
            paths.remove(path);
            // When pathFrom() cannot decode the text it returns it unchanged, so the entry just
            // removed goes back in and nothing is lost.
            paths.insert(pathFrom(path));
        }
        return paths;
    };
    if (std::optional<QSet<QString>> paths = JsonText::readStringSet(bytes))
        return withBytes(std::move(*paths));
    const std::optional<Json> document = parse(bytes, error);
    if (!document || !requireArray(*document, error))
        return std::nullopt;
    QSet<QString> paths;
    paths.reserve(qsizetype(document->size()));
    Skipped skipped(error);
    for (size_t i = 0; i < document->size(); ++i) {
        const Json& value = (*document)[i];
        if (!value.is_string()) {
            skipped.add(elementPlace(i) + QCoreApplication::translate("JsonFormat", " is not a string"));
            continue;
        }
        paths.insert(fromStd(value.get_ref<const std::string&>()));
    }
    return withBytes(std::move(paths));
}

// Keeps the order of the list, unlike encodeActivatedFonts(), since decodeComparison() hands the
// paths back in file order. An empty list gives "[]".
QByteArray encodeComparison(const QList<QString>& paths)
{
    QByteArray out("[");
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (i > 0)
            out.append(',');
        JsonText::appendString(out, paths[i]);
    }
    out.append(']');
    return out;
}

std::optional<QList<QString>> decodeComparison(const QByteArray& bytes, QString* error)
{
    const std::optional<Json> document = parse(bytes, error);
    if (!document || !requireArray(*document, error))
        return std::nullopt;
    QList<QString> paths;
    for (size_t i = 0; i < document->size(); ++i) {
        const Json& value = (*document)[i];
        // Stricter than the other decoders: one element that is not a string rejects the whole
        // list instead of being skipped.
        if (!value.is_string()) {
            *error = elementPlace(i) + QCoreApplication::translate("JsonFormat", " is not a string");
            return std::nullopt;
        }
        QString path = fromStd(value.get_ref<const std::string&>());
        // A repeated path keeps its first place: "/a", "/b", "/a" gives "/a", "/b". Each test
        // scans the list so far, so the cost grows with the square of its length.
        if (!paths.contains(path))
            paths.append(std::move(path));
    }
    return paths;
}

} // namespace JsonFormat

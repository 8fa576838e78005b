// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontlinkrecord.h"

#include "model/counttext.h"
#include "platform/console.h"
#include "platform/systemfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* kindName(FontLinkRecord::Kind kind)
{
    switch (kind) {
    case FontLinkRecord::Kind::hardLink: return "hardlink";
    case FontLinkRecord::Kind::clone: return "clone";
    case FontLinkRecord::Kind::symbolicLink: break;
    }
    return "symlink";
}

QJsonObject toJson(const QString& key, const FontLinkRecord::Entry& entry)
{
    // Device and inode numbers pass 2^53 on some file systems; text keeps them exact.
    return QJsonObject{
        {QStringLiteral("entry"), key},
        {QStringLiteral("source"), entry.source},
        {QStringLiteral("kind"), QString::fromLatin1(kindName(entry.kind))},
        {QStringLiteral("device"), QString::number(quint64(entry.device))},
        {QStringLiteral("inode"), QString::number(quint64(entry.inode))},
        {QStringLiteral("size"), QString::number(entry.size)},
        {QStringLiteral("modified_ns"), QString::number(entry.modifiedNs)},
    };
}

bool fromJson(const QJsonObject& object, QString* key, FontLinkRecord::Entry* entry)
{
    *key = object.value(QStringLiteral("entry")).toString();
    entry->source = object.value(QStringLiteral("source")).toString();
    const QString kind = object.value(QStringLiteral("kind")).toString();
    if (kind == u"hardlink")
        entry->kind = FontLinkRecord::Kind::hardLink;
    else if (kind == u"clone")
        entry->kind = FontLinkRecord::Kind::clone;
    else if (kind == u"symlink")
        entry->kind = FontLinkRecord::Kind::symbolicLink;
    else
        return false;
    entry->device = dev_t(object.value(QStringLiteral("device")).toString().toULongLong());
    entry->inode = ino_t(object.value(QStringLiteral("inode")).toString().toULongLong());
    entry->size = object.value(QStringLiteral("size")).toString().toLongLong();
    entry->modifiedNs = object.value(QStringLiteral("modified_ns")).toString().toLongLong();
    return !key->isEmpty() && entry->source.startsWith(u'/');
}

} // namespace

QString FontLinkRecord::defaultLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Quillery/font_entries.json");
}

FontLinkRecord::FontLinkRecord(QString file)
    : path(std::move(file))
{
}

FontLinkRecord::~FontLinkRecord()
{
    closeJournal();
}

void FontLinkRecord::closeJournal()
{
    if (journalFd >= 0)
        ::close(journalFd);
    journalFd = -1;
    journalCutShort = false;
}

QString FontLinkRecord::journalFile() const
{
    return path + QStringLiteral(".journal");
}

void FontLinkRecord::load()
{
    closeJournal();
    list.clear();
    dirty = false;
    lost = false;
    journalLines = 0;
    if (path.isEmpty())
        return;
    QString key;
    Entry entry;
    QString problem;
    const std::optional<QByteArray> bytes =
        SystemFiles::readRegularFile(path, SystemFiles::largestStoredFile, &problem);
    if (bytes) {
        QJsonParseError parsed {};
        const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parsed);
        if (parsed.error != QJsonParseError::NoError)
            problem = parsed.errorString();
        else if (!document.isArray())
            problem = QCoreApplication::translate("FontLinkRecord", "Not a list of entries");
        qsizetype skipped = 0;
        for (const QJsonValue& value : document.array()) {
            if (fromJson(value.toObject(), &key, &entry))
                list.insert(key, entry);
            else
                ++skipped;
        }
        if (problem.isEmpty() && skipped > 0)
            problem = CountText::withEnglishPlural(
                QCoreApplication::translate("FontLinkRecord", "%n of its entries could not be read", nullptr, int(skipped)), skipped);
        if (!problem.isEmpty()) {
            // The next save rewrites the list from what could be read; the rest must
            // survive it for whoever wants to look.
            if (const std::optional<QString> kept = SystemFiles::keepAside(path, *bytes))
                problem += QCoreApplication::translate("FontLinkRecord", " (its contents were kept in %1)").arg(*kept);
        }
    }
    if (!problem.isEmpty()) {
        lost = true;
        Console::reportFailure(QCoreApplication::translate("FontLinkRecord", "Failed to load the list of font entries: "), problem);
    }
    // One compact JSON object per line; a line cut short by a kill is skipped.
    QString journalProblem;
    const std::optional<QByteArray> journal =
        SystemFiles::readRegularFile(journalFile(), SystemFiles::largestStoredFile, &journalProblem);
    if (journal) {
        for (const QByteArray& line : journal->split('\n')) {
            if (fromJson(QJsonDocument::fromJson(line).object(), &key, &entry)) {
                list.insert(key, entry);
                dirty = true;
                ++journalLines;
            }
        }
    }
}

bool FontLinkRecord::save(QString* error)
{
    if (path.isEmpty()) {
        dirty = false;
        return true;
    }
    QJsonArray array;
    for (auto it = list.cbegin(); it != list.cend(); ++it)
        array.append(toJson(it.key(), it.value()));
    QDir().mkpath(QFileInfo(path).path());
    // Only a list that is whole on disk may replace the journal.
    if (!SystemFiles::replaceFile(path, QJsonDocument(array).toJson(QJsonDocument::Compact), error))
        return false;
    closeJournal();
    QFile::remove(journalFile());
    dirty = false;
    journalLines = 0;
    return true;
}

bool FontLinkRecord::note(const QString& key, const Entry& entry)
{
    if (const Entry* known = find(key); known && *known == entry)
        return true;
    list.insert(key, entry);
    dirty = true;
    if (path.isEmpty())
        return true;
    // Appending is what makes the entry known before it exists; O_APPEND keeps each
    // line whole even if another process of ours writes at the same time.
    if (journalFd < 0) {
        QDir().mkpath(QFileInfo(path).path());
        journalFd = ::open(SystemFiles::encodePath(journalFile()).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (journalFd < 0)
            return false;
    }
    QByteArray line = QJsonDocument(toJson(key, entry)).toJson(QJsonDocument::Compact) + '\n';
    // After a write that was cut short (a full disk), the new line must not continue
    // the broken one, or both would be lost.
    if (journalCutShort)
        line.prepend('\n');
    ++journalLines;
    journalCutShort = !SystemFiles::writeAll(journalFd, line.constData(), line.size());
    return !journalCutShort;
}

bool FontLinkRecord::isWorthSaving() const
{
    // Rewriting a list of 30,000 entries for every font toggled would cost more than
    // the toggle; the journal keeps the few new ones as safely until it grows.
    constexpr qsizetype shortJournal = 64;
    return dirty && (journalLines > shortJournal && journalLines * 2 >= list.size());
}

void FontLinkRecord::forget(const QString& key)
{
    if (list.remove(key))
        dirty = true;
}

const FontLinkRecord::Entry* FontLinkRecord::find(const QString& key) const
{
    const auto it = list.constFind(key);
    return it == list.cend() ? nullptr : &it.value();
}

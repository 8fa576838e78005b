// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <sys/types.h>

// The list of entries Quillery made in its font folder, kept in its data folder. A hard
// link whose font was deleted cannot be told from a user's own file by looking at it, so
// only entries this list names are ever removed.
//
// The list is rewritten whole through QSaveFile by save(). Between two saves, note()
// appends each new entry to a journal beside it before the entry is made (one write, no
// sync), so an entry made by a process that is killed before its next save is still
// known at the next start; load() reads both and save() folds the journal in. An entry
// the journal names but that was never made is harmless: it is found absent and dropped.
//
// Not thread-safe: the owner serialises calls.
class FontLinkRecord final
{
public:
    enum class Kind { hardLink, clone, symbolicLink };

    // What was made at an entry, and the source file as it was then.
    struct Entry
    {
        QString source;
        Kind kind = Kind::symbolicLink;
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;

        bool operator==(const Entry&) const = default;
    };

    // $XDG_DATA_HOME/Quillery/font_entries.json.
    static QString defaultLocation();

    // An empty `file` keeps the record in memory only.
    explicit FontLinkRecord(QString file);
    ~FontLinkRecord();
    FontLinkRecord(const FontLinkRecord&) = delete;
    FontLinkRecord& operator=(const FontLinkRecord&) = delete;

    const QString& file() const { return path; }

    // Reads the list and its journal; a missing file is an empty list. A list that
    // cannot be read, wholly or in part, is kept aside as "<file>.unreadable" (as the
    // other stored lists are), reported in one line and read as what could be read;
    // wasLost() then tells the owner that entries it made may be missing from the list.
    // Only regular files of at most 256 MB are read.
    void load();
    bool wasLost() const { return lost; }
    // Rewrites the list and removes the journal. False, with the system's description in
    // *error, when it could not be written whole (a full disk); the previous list and the
    // journal then stay as they were.
    bool save(QString* error = nullptr);
    bool hasUnsavedChanges() const { return dirty; }
    // Whether the journal has grown long enough, against the list, to fold it in. Until
    // then, removals are not written at all: an entry the list still names but that is
    // gone is dropped at the next load's check.
    bool isWorthSaving() const;

    // Records an entry (keyed by its path relative to the font folder) before it is made.
    // False when the journal cannot be written: then the entry would be unknown after a
    // crash, so the caller makes nothing that only the record can tell apart.
    bool note(const QString& key, const Entry& entry);
    void forget(const QString& key);
    const Entry* find(const QString& key) const;
    const QHash<QString, Entry>& entries() const { return list; }

private:
    QString journalFile() const;
    void closeJournal();

    QString path;
    QHash<QString, Entry> list;
    bool dirty = false;
    bool lost = false;
    bool journalCutShort = false;
    int journalFd = -1; // kept open between saves: one write() per entry
    qsizetype journalLines = 0;
};

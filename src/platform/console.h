// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// How failures travel, for new code and the thin wrappers here (SystemFiles, TagStore,
// FontFileProbe, FontconfigRebuild):
// a call that can fail returns bool, or std::optional<T> when it gives a value, and on
// failure puts one line describing it, in the system's words where there are any, in
// the QString* problem the caller may pass (nullptr when it does not care). Wrappers
// print nothing; the caller that owns the failure reports it once, through
// reportFailure() below. Missing is not a failure where a call says so (reading a
// stored list that was never written). The exception is the making of font entries
// (FontEntry, FontLinkFolder), which return the errno of the failed step because their
// callers choose the next way to try by it (EXDEV, EOPNOTSUPP).
namespace Console {

// Writes one line and a newline to standard output, flushed at once so the line is
// not lost or interleaved when the process ends or another thread prints. This is how
// every reported failure reaches the user.
void printLine(const QString& line);

// Reports a failure as exactly one line: prefix, then subject and ": " when there is a
// subject, then the description. Control characters and line or paragraph separators in
// any part become spaces, so a path or a message holding a line break still gives one
// line. The prefix carries its own trailing text ("Failed to save sources: ").
void reportFailure(const QString& prefix, const QString& subject, const QString& description);
void reportFailure(const QString& prefix, const QString& description);

// For a long run of like failures (a folder of 100,000 files that are not fonts): while
// one lives, of the failures reported with each of the given prefixes only the first
// `shown` are printed; the others are counted, and when it ends one line per prefix
// says how many were left out: the summary text given for it, then ": ", the number
// and " more". Failures with other prefixes print as ever. One at a time; safe to
// report from any thread while it lives.
class FailureLimit final
{
public:
    struct Kind
    {
        QString prefix;  // as passed to reportFailure()
        QString summary; // "Failed to activate fonts"
    };
    FailureLimit(QList<Kind> kinds, int shown);
    ~FailureLimit();
    FailureLimit(const FailureLimit&) = delete;
    FailureLimit& operator=(const FailureLimit&) = delete;

    // Whether a failure with this prefix is to be printed; counts it otherwise.
    bool admit(const QString& prefix);

private:
    QList<Kind> kinds;
    QList<qsizetype> counts;
    int shown;
};

} // namespace Console

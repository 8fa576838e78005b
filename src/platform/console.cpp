// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console.h"

#include "platform/systemfiles.h"

#include <QCoreApplication>
#include <QMutex>

#include <cstdio>

namespace Console {

// Prints whole lines to standard output and thins out runs of like failures. Both forms of
// reportFailure() first ask admitted(), which consults the active FailureLimit under a mutex, then
// fold their parts and pass one line to printLine().
void printLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    // stdio locks the stream for each call, so lines from several threads stay whole.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

namespace {

QString folded(QString text)
{
    // A byte of a file name that was not UTF-8 shows as U+FFFD, as in the window.
    text = SystemFiles::displayPath(text);
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

QMutex limitMutex;
FailureLimit* activeLimit = nullptr;

bool admitted(const QString& prefix)
{
    // Held through admit() as well, so it guards the counts and keeps the limit from being
    // destroyed meanwhile.
    QMutexLocker lock(&limitMutex);
    return !activeLimit || activeLimit->admit(prefix);
}

} // namespace

// The counts are sized from this->kinds because the parameter has been moved from by then; this
// needs kinds declared before counts.
FailureLimit::FailureLimit(QList<Kind> kinds, int shown)
    : kinds(std::move(kinds)), counts(this->kinds.size(), 0), shown(shown)
{
    QMutexLocker lock(&limitMutex);
    activeLimit = this;
}

FailureLimit::~FailureLimit()
{
    {
        QMutexLocker lock(&limitMutex);
        if (activeLimit == this)
            activeLimit = nullptr;
    }
    // Read without the lock, as reporters can no longer reach this object.
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        // With 5 shown and 8 counted this is 3; below 5 it is negative and nothing is printed.
        const int more = int(counts[i] - shown);
        if (more > 0)
            printLine(QCoreApplication::translate("Console", "%1: %n more", nullptr, more).arg(kinds[i].summary));
    }
}

bool FailureLimit::admit(const QString& prefix)
{
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        if (kinds[i].prefix == prefix)
            return ++counts[i] <= shown;
    }
    return true;
}

void reportFailure(const QString& prefix, const QString& subject, const QString& description)
{
    if (!admitted(prefix))
        return;
    printLine(folded(prefix) + folded(subject) + QStringLiteral(": ") + folded(description));
}

void reportFailure(const QString& prefix, const QString& description)
{
    if (!admitted(prefix))
        return;
    printLine(folded(prefix) + folded(description));
}

} // namespace Console

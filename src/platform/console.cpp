// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console.h"

#include <cstdio>

namespace Console {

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
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

} // namespace

void reportFailure(const QString& prefix, const QString& subject, const QString& description)
{
    printLine(folded(prefix) + folded(subject) + QStringLiteral(": ") + folded(description));
}

void reportFailure(const QString& prefix, const QString& description)
{
    printLine(folded(prefix) + folded(description));
}

} // namespace Console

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

} // namespace Console

// SPDX-License-Identifier: GPL-3.0-or-later
#include "stdoutcapture.h"

#include <QByteArray>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Everything written to fd from its start, whatever its current offset.
QByteArray contentOf(int fd)
{
    QByteArray all;
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, offset);
        if (n <= 0)
            break;
        all.append(buffer, n);
        offset += n;
    }
    return all;
}

} // namespace

// Puts an unnamed temporary file in place of descriptor 1, reads it back on request and restores
// the saved descriptor at the end. Stdio is flushed before each step, so buffered text lands on
// the right side of the switch.
StdoutCapture::StdoutCapture()
{
    std::fflush(stdout);
    char name[] = "/tmp/quillery-stdout-XXXXXX";
    captureFd = mkstemp(name);
    if (captureFd < 0)
        std::abort();
    unlink(name);
    savedFd = dup(STDOUT_FILENO);
    dup2(captureFd, STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture()
{
    std::fflush(stdout);
    dup2(savedFd, STDOUT_FILENO);
    // The test library reports a failing check on standard output too: when one failed
    // while the capture was on, what was captured (the failure among it) goes to the log.
    if (QTest::currentTestFailed()) {
        const QByteArray captured = contentOf(captureFd);
        std::fwrite(captured.constData(), 1, size_t(captured.size()), stdout);
        std::fflush(stdout);
    }
    close(savedFd);
    close(captureFd);
}

QStringList StdoutCapture::lines() const
{
    std::fflush(stdout);
    QStringList result = QString::fromUtf8(contentOf(captureFd)).split(u'\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

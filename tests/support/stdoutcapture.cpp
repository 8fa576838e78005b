// SPDX-License-Identifier: GPL-3.0-or-later
#include "stdoutcapture.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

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
    close(savedFd);
    close(captureFd);
}

QStringList StdoutCapture::lines() const
{
    std::fflush(stdout);
    QByteArray all;
    char buffer[4096];
    for (off_t offset = 0;;) {
        // pread leaves the file offset shared with stdout alone, so later output still appends
        // after a read in mid-capture.
        const ssize_t n = pread(captureFd, buffer, sizeof buffer, offset);
        if (n <= 0)
            break;
        all.append(buffer, n);
        offset += n;
    }
    QStringList result = QString::fromUtf8(all).split(u'\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

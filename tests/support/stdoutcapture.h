// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// Redirects the process's standard output into a temporary file for as long as it
// lives, so a test can check the lines a service printed. When a check of the running
// test failed meanwhile, the captured output is written out at the end, so the failure
// the test library printed into it is not lost.
class StdoutCapture final
{
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // The lines printed so far, without their newlines.
    QStringList lines() const;

private:
    int savedFd = -1;
    int captureFd = -1;
};

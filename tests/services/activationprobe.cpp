// SPDX-License-Identifier: GPL-3.0-or-later
// Runs activations in its own process, so that a test running as root can repeat one as
// an unprivileged user, or kill a batch part-way through:
//   quillery-activation-probe USER_FONT_DIRECTORY activate|deactivate FONT_PATH
//   quillery-activation-probe USER_FONT_DIRECTORY batch FONT_PATH...
// The first form exits with 0 when the call returned true, 1 when it returned false.
// The batch form prints "activated N" after each font and waits for the next one to be
// asked for on standard input (a line), never flushing: the test kills it in between.
// Exits with 2 on bad usage.
#include "services/fontactivationservice.h"

#include <QString>
#include <QUrl>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    FontActivationService service(QString::fromLocal8Bit(argv[1]));
    if (std::strcmp(argv[2], "batch") == 0) {
        for (int i = 3; i < argc; ++i) {
            service.activateFont(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
            std::printf("activated %d\n", i - 2);
            std::fflush(stdout);
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                break;
        }
        return 0;
    }
    if (argc != 4)
        return 2;
    const QUrl url = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[3]));
    bool ok = false;
    if (std::strcmp(argv[2], "activate") == 0)
        ok = service.activateFont(url);
    else if (std::strcmp(argv[2], "deactivate") == 0)
        ok = service.deactivateFont(url);
    else
        return 2;
    service.flush();
    return ok ? 0 : 1;
}

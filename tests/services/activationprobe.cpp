// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one activation or deactivation in its own process, so that a test running as
// root can repeat it as an unprivileged user:
//   quillery-activation-probe USER_FONT_DIRECTORY activate|deactivate FONT_PATH
// Exits with 0 when the call returned true, 1 when it returned false, 2 on bad usage.
#include "services/fontactivationservice.h"

#include <QString>
#include <QUrl>

#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    FontActivationService service(QString::fromLocal8Bit(argv[1]));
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

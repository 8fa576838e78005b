// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

#include <sys/xattr.h>

// Whether the folder's file system keeps user extended attributes (tests that need real
// tags skip where it does not).
inline bool supportsUserAttributes(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::setxattr(name.constData(), "user.quillery-probe", "1", 1, 0) != 0)
        return false;
    ::removexattr(name.constData(), "user.quillery-probe");
    return true;
}

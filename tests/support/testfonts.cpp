// SPDX-License-Identifier: GPL-3.0-or-later
#include "testfonts.h"

#include <QFileInfo>

namespace TestFonts {

QString dejaVuSans() { return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"); }
QString dejaVuSerif() { return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"); }
QString dejaVuSansMono() { return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"); }
QString cantarell() { return QStringLiteral("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf"); }
QString interVariable() { return QStringLiteral("/usr/share/fonts/truetype/inter-vf/Inter.var.ttf"); }

bool available(const QString& path)
{
    return QFileInfo(path).isFile();
}

} // namespace TestFonts

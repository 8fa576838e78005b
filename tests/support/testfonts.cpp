// SPDX-License-Identifier: GPL-3.0-or-later
#include "testfonts.h"

#include <QFile>
#include <QFileInfo>

namespace TestFonts {

// Names fixed font paths and copies fonts from them. The paths are returned unchecked, so a test
// can ask available() first and skip where a font is not installed.
QString dejaVuSans() { return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"); }
QString dejaVuSerif() { return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"); }
QString dejaVuSansMono() { return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"); }
QString cantarell() { return QStringLiteral("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf"); }
QString interVariable() { return QStringLiteral("/usr/share/fonts/truetype/inter-vf/Inter.var.ttf"); }

bool available(const QString& path)
{
    return QFileInfo(path).isFile();
}

QString copyInto(const QString& source, const QString& folder, const QString& name)
{
    const QString target = folder + u'/' + name;
    // QFile::copy() does not overwrite, so an earlier copy has to go first. The folder must
    // already exist.
    QFile::remove(target);
    return QFile::copy(source, target) ? target : QString();
}

} // namespace TestFonts

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>

// One face as FindFonts() returns it, (ssss) on the bus: the file, the family, the
// style and the PostScript name.
struct BusFace
{
    QString path;
    QString family;
    QString style;
    QString postScriptName;

    friend bool operator==(const BusFace&, const BusFace&) = default;
};

QDBusArgument& operator<<(QDBusArgument& argument, const BusFace& face);
const QDBusArgument& operator>>(const QDBusArgument& argument, BusFace& face);

// Makes BusFace and lists of it known to the bus marshalling; call before either is sent
// or read.
void registerBusFaceType();

Q_DECLARE_METATYPE(BusFace)

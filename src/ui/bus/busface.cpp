// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bus/busface.h"

#include <QDBusMetaType>

// Writes a BusFace to the bus as one structure of four strings and reads it back; both operators
// must keep the same field order, because the structure carries positions and no field names.
QDBusArgument& operator<<(QDBusArgument& argument, const BusFace& face)
{
    argument.beginStructure();
    argument << face.path << face.family << face.style << face.postScriptName;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, BusFace& face)
{
    argument.beginStructure();
    argument >> face.path >> face.family >> face.style >> face.postScriptName;
    argument.endStructure();
    return argument;
}

void registerBusFaceType()
{
    qDBusRegisterMetaType<BusFace>();
    qDBusRegisterMetaType<QList<BusFace>>();
}

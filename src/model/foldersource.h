// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUuid>

// One font folder that the user added. Equal when id, path and name are all equal.
struct FolderSource
{
    QUuid id;
    QString path;
    QString name;

    friend bool operator==(const FolderSource&, const FolderSource&) = default;
};

inline size_t qHash(const FolderSource& s, size_t seed = 0) noexcept
{
    return qHashMulti(seed, s.id, s.path, s.name);
}

// A UUID as the program writes it: 36 characters, upper case, no braces.
inline QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

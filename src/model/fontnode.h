// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QExplicitlySharedDataPointer>
#include <QHashFunctions>
#include <QSet>
#include <QString>
#include <QUrl>

// One node of the scanned tree: a folder or a font file.
//
// A node is a handle to immutable shared data, so copying one costs a pointer and a
// reference count; the scanner keeps the same node in a folder's children and in the
// font list of every folder above it. Identity, equality and hashing use id() alone.
// A default-constructed node is null: an empty id, not a folder, not a font.
class FontNode final
{
public:
    FontNode() = default;

    // Builds a node the one way the program does: id is the path of the URL (see
    // FileUrl), name its last component, and a file is a font exactly when its
    // lower-cased extension is one of fontExtensions().
    static FontNode fromUrl(const QUrl& url, bool isDirectory);
    // The same rule for a path that is already in the form FileUrl::pathOf() returns.
    static FontNode fromPath(const QString& path, bool isDirectory);
    // For the scanner, which already has the child's name and a clean path.
    static FontNode make(const QString& path, const QString& name, bool isDirectory);

    // FontExtensions::all as strings: "ttf", "otf", "ttc", "otc", "dfont".
    static const QSet<QString>& fontExtensions();
    static bool hasFontExtension(const QString& name);

    const QString& id() const;
    QUrl url() const { return QUrl::fromLocalFile(id()); }
    QString name() const;
    // The name without a copy; valid while the node lives.
    QStringView nameView() const;
    bool isDirectory() const { return d && d->isDirectory; }
    bool isFont() const { return d && d->isFont; }
    bool isNull() const { return !d; }

    friend bool operator==(const FontNode& a, const FontNode& b) { return a.id() == b.id(); }
    friend bool operator!=(const FontNode& a, const FontNode& b) { return !(a == b); }

private:
    struct Data : QSharedData
    {
        QString id;
        // The name is the tail of id; storing where it starts keeps one string per node.
        qsizetype nameStart = 0;
        bool isDirectory = false;
        bool isFont = false;
    };
    QExplicitlySharedDataPointer<const Data> d;
};

inline size_t qHash(const FontNode& node, size_t seed = 0) noexcept
{
    return qHash(node.id(), seed);
}

Q_DECLARE_TYPEINFO(FontNode, Q_RELOCATABLE_TYPE);

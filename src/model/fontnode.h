// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QExplicitlySharedDataPointer>
#include <QHashFunctions>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QUrl>

// One node of the scanned tree: a folder or a font file.
//
// A node is a handle to immutable shared data, so copying one costs a pointer and a
// reference count; the scanner keeps the same node in a folder's children and in the
// font list of every folder above it. Identity, equality and hashing use id() alone.
// A default-constructed node is null: an empty id, not a folder, not a font.
//
// A library of a million fonts holds a million nodes, so a node made by child() keeps
// only its own name and a reference to its folder's node: the folders above share the
// rest of the path. id() puts the path together when asked, which costs one allocation;
// code that only needs the name uses nameView().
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
    // A node whose id is path and whose name is name when path ends with it (else the
    // whole path).
    static FontNode make(const QString& path, const QString& name, bool isDirectory);
    // For the scanner: the entry name in the folder parent (a non-null node). The id is
    // parent's id, a slash unless that id already ends in one, and name, which must be
    // a plain entry name (not empty, no slash).
    static FontNode child(const FontNode& parent, QStringView name, bool isDirectory);

    // FontExtensions::all as strings: "ttf", "otf", "ttc", "otc", "dfont".
    static const QSet<QString>& fontExtensions();
    static bool hasFontExtension(QStringView name);

    QString id() const;
    QUrl url() const { return QUrl::fromLocalFile(id()); }
    QString name() const { return nameView().toString(); }
    // The name without a copy; valid while the node lives.
    QStringView nameView() const;
    bool isDirectory() const { return d && d->isDirectory; }
    bool isFont() const { return d && d->isFont; }
    bool isNull() const { return !d; }
    // The folder node a node made by child() was made in; null for any other node.
    FontNode parent() const;
    // A hint to the processor that this node's record is about to be copied or read.
    void prefetch() const { __builtin_prefetch(d.data(), 1, 1); }

    friend bool operator==(const FontNode& a, const FontNode& b) { return a.d == b.d || sameId(a, b); }
    friend bool operator!=(const FontNode& a, const FontNode& b) { return !(a == b); }

private:
    // The record, followed in the same allocation by the text: for a child, `length`
    // UTF-16 units of its entry name; for any other node, a QString of its whole path
    // (the name being its tail from nameStart), which id() hands out without a copy.
    struct Data : QSharedData
    {
        quint32 length = 0;
        quint32 nameStart = 0;
        bool isDirectory = false;
        bool isFont = false;
        QExplicitlySharedDataPointer<const Data> parent;

        Data() = default;
        Data(const Data&) = delete;
        Data& operator=(const Data&) = delete;
        ~Data()
        {
            if (!parent)
                wholePath()->~QString();
        }
        const QString* wholePath() const { return reinterpret_cast<const QString*>(this + 1); }
        QString* wholePath() { return reinterpret_cast<QString*>(this + 1); }
        const QChar* text() const
        {
            return parent ? reinterpret_cast<const QChar*>(this + 1) : wholePath()->constData();
        }
        QStringView textView() const { return {text(), qsizetype(length)}; }
        static Data* createChild(const Data* parent, QStringView name);
        static Data* createWhole(const QString& path);
        static void operator delete(void* memory) { ::operator delete(memory); }
    };
    static QString pathOf(const Data* data);
    static bool sameId(const FontNode& a, const FontNode& b);
    QExplicitlySharedDataPointer<const Data> d;
};

inline size_t qHash(const FontNode& node, size_t seed = 0) noexcept
{
    return qHash(node.id(), seed);
}

Q_DECLARE_TYPEINFO(FontNode, Q_RELOCATABLE_TYPE);

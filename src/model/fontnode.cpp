// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/fontnode.h"

#include "model/fileurl.h"
#include "model/fontextensions.h"

#include <algorithm>
#include <new>

// Builds, names and compares the nodes of the scanned tree, whose records chain to their folder's
// record through a counted pointer. A full path goes through make() to createWhole(); child() goes
// to createChild(), which stores one name and keeps the folder's record alive. Whether parent is
// set decides how the bytes behind a record are read, so each maker must leave both in agreement.
// pathOf() walks the chain to rebuild a path, and sameId() walks two chains side by side to put
// that off.
FontNode::Data* FontNode::Data::createChild(const Data* parent, QStringView name)
{
    // The text starts at data + 1, so these checks keep that address aligned for QChar units here
    // and for the QString in createWhole().
    static_assert(alignof(Data) >= alignof(QChar) && sizeof(Data) % alignof(QString) == 0);
    void* memory = ::operator new(sizeof(Data) + size_t(name.size()) * sizeof(QChar));
    auto* data = new (memory) Data;
    data->length = quint32(name.size());
    data->parent = QExplicitlySharedDataPointer<const Data>(parent);
    std::copy(name.begin(), name.end(), reinterpret_cast<QChar*>(data + 1));
    return data;
}

FontNode::Data* FontNode::Data::createWhole(const QString& path)
{
    void* memory = ::operator new(sizeof(Data) + sizeof(QString));
    auto* data = new (memory) Data;
    // The memory behind the record is raw, so the QString is constructed in place; ~Data()
    // destroys it only while parent is null.
    new (data->wholePath()) QString(path);
    data->length = quint32(path.size());
    return data;
}

FontNode FontNode::fromUrl(const QUrl& url, bool isDirectory)
{
    return fromPath(FileUrl::pathOf(url), isDirectory);
}

FontNode FontNode::fromPath(const QString& path, bool isDirectory)
{
    return make(path, FileUrl::lastComponent(path), isDirectory);
}

FontNode FontNode::make(const QString& path, const QString& name, bool isDirectory)
{
    Data* data = Data::createWhole(path);
    // For "/Fonts/Serif.ttf" and "Serif.ttf" this is 16 - 9 = 7, where the name begins; for "/"
    // the name is the whole path and it is 0.
    data->nameStart = quint32(path.endsWith(name) ? path.size() - name.size() : 0);
    data->isDirectory = isDirectory;
    data->isFont = !isDirectory && hasFontExtension(name);
    FontNode node;
    node.d = QExplicitlySharedDataPointer<const Data>(data);
    return node;
}

FontNode FontNode::child(const FontNode& parent, QStringView name, bool isDirectory)
{
    Q_ASSERT(!parent.isNull() && !name.isEmpty() && !name.contains(u'/'));
    Data* data = Data::createChild(parent.d.data(), name);
    data->isDirectory = isDirectory;
    data->isFont = !isDirectory && hasFontExtension(name);
    FontNode node;
    node.d = QExplicitlySharedDataPointer<const Data>(data);
    return node;
}

const QSet<QString>& FontNode::fontExtensions()
{
    static const QSet<QString> extensions = [] {
        QSet<QString> set;
        for (const std::string_view ext : FontExtensions::all)
            set.insert(QString::fromLatin1(ext.data(), qsizetype(ext.size())));
        return set;
    }();
    return extensions;
}

bool FontNode::hasFontExtension(QStringView name)
{
    // As FileUrl::extension(): the text after the last dot of the last component, where
    // a leading dot starts no extension.
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    // Without a slash the limit is 0: ".ttf" has its dot at 0 and fails, "Serif" has none (-1) and
    // fails, "A.ttf" passes with 1.
    if (dot <= slash + 1)
        return false;
    const QStringView ext = name.sliced(dot + 1);
    // Every font extension is short; skip the lower-casing for anything longer.
    if (ext.isEmpty() || ext.size() > qsizetype(FontExtensions::longest))
        return false;
    return fontExtensions().contains(ext.toString().toLower());
}

QString FontNode::pathOf(const Data* data)
{
    if (!data->parent)
        return *data->wholePath();
    // A child's text is one name; a slash joins it to its parent's path unless that path
    // ends in one (the folder "/").
    const auto joined = [](const Data* node) {
        return node->parent && !node->parent->textView().endsWith(u'/');
    };
    // The chain runs from leaf to root, so the length is summed first and the text filled from the
    // end: "Serif.ttf" in "/Fonts" takes 9 + 1 + 6 = 16 units.
    qsizetype size = 0;
    for (const Data* node = data; node; node = node->parent.data())
        size += qsizetype(node->length) + (joined(node) ? 1 : 0);
    QString path(size, Qt::Uninitialized);
    QChar* end = path.data() + size;
    for (const Data* node = data; node; node = node->parent.data()) {
        end -= node->length;
        const QChar* text = node->text();
        std::copy(text, text + node->length, end);
        if (joined(node))
            *--end = u'/';
    }
    return path;
}

QString FontNode::id() const
{
    return d ? pathOf(d.data()) : QString();
}

FontNode FontNode::parent() const
{
    FontNode node;
    if (d)
        node.d = d->parent;
    return node;
}

QStringView FontNode::nameView() const
{
    if (!d)
        return {};
    return d->textView().sliced(d->nameStart);
}

bool FontNode::sameId(const FontNode& a, const FontNode& b)
{
    const Data* x = a.d.data();
    const Data* y = b.d.data();
    // Two children are the same path when their names are and their folders are; a
    // child's name is its last component, so different names settle it at once.
    while (x && y && x != y && x->parent && y->parent) {
        if (x->textView() != y->textView())
            return false;
        x = x->parent.data();
        y = y->parent.data();
    }
    // Equal pointers mean a shared folder record or two null nodes. Otherwise a side without a
    // parent ended the loop, and what is left of both paths is compared as text.
    if (x == y)
        return true;
    return (x ? pathOf(x) : QString()) == (y ? pathOf(y) : QString());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/activationstate.h"
#include "model/fileurl.h"
#include "model/fontextensions.h"
#include "model/foldersearchresult.h"
#include "model/foldersource.h"
#include "model/fontcollection.h"
#include "model/fontnode.h"
#include "model/sidebaritem.h"

#include <QSet>
#include <QTest>

// Pins down the value types of the model: which paths count as fonts, what makes two nodes,
// sources, collections or sidebar items equal, and how ids are formed. Equality is checked
// together with qHash, because these values serve as keys in hashed containers, where equal values
// must hash alike. The types differ in what they compare: a node goes by its path alone, while a
// source also looks at its name and a collection at its members and their order. The tests build
// their values in memory and need no font files.
class RecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fontRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("isDirectory");
        QTest::addColumn<bool>("isFont");
        QTest::addColumn<QString>("name");
        QTest::newRow("upper-case OTF is a font") << "/F/Book.OTF" << false << true << "Book.OTF";
        QTest::newRow("ttf") << "/F/a.ttf" << false << true << "a.ttf";
        QTest::newRow("ttc") << "/F/a.ttc" << false << true << "a.ttc";
        QTest::newRow("otc") << "/F/a.otc" << false << true << "a.otc";
        QTest::newRow("dfont") << "/F/a.DFont" << false << true << "a.DFont";
        QTest::newRow("woff is not") << "/F/Book.woff" << false << false << "Book.woff";
        QTest::newRow("pfb is not") << "/F/Book.pfb" << false << false << "Book.pfb";
        QTest::newRow("no extension") << "/F/Book" << false << false << "Book";
        // The whole name is ".ttf", with nothing before the dot, so matching the end of the name
        // alone is not enough to make a font.
        QTest::newRow("only an extension") << "/F/.ttf" << false << false << ".ttf";
        // The directory flag outweighs the extension, so a folder with a font's suffix is still a
        // folder.
        QTest::newRow("folder named like a font") << "/F/Family.ttf" << true << false << "Family.ttf";
        QTest::newRow("trailing slash is dropped") << "/F/Sans/" << true << false << "Sans";
        QTest::newRow("non-Latin name") << "/F/Шрифт.ttf" << false << true << "Шрифт.ttf";
    }
    void fontRule()
    {
        QFETCH(QString, path);
        QFETCH(bool, isDirectory);
        QFETCH(bool, isFont);
        QFETCH(QString, name);
        const FontNode node = FontNode::fromUrl(QUrl::fromLocalFile(path), isDirectory);
        QCOMPARE(node.isFont(), isFont);
        QCOMPARE(node.isDirectory(), isDirectory);
        QCOMPARE(node.name(), name);
        // The id is the normalized path, so the row "/F/Sans/" is compared with its normalized
        // form and not with the text given. The next check takes the id through the URL and back.
        QCOMPARE(node.id(), FileUrl::normalized(path));
        QCOMPARE(FileUrl::pathOf(node.url()), node.id());
    }

    void fontExtensions_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("isFont");
        // The row name is passed as a plain char pointer, so the entries of the list must end in a
        // NUL, as views of string literals do. The value column uses the view's own size.
        for (const std::string_view ext : FontExtensions::all)
            QTest::newRow(ext.data()) << QString::fromLatin1(ext.data(), qsizetype(ext.size())) << true;
        QTest::newRow("upper case") << "DFONT" << true;
        QTest::newRow("woff") << "woff" << false;
        QTest::newRow("prefix of one") << "tt" << false;
        QTest::newRow("longer than any") << "ttfont" << false;
        QTest::newRow("empty") << "" << false;
    }
    void fontExtensions()
    {
        QFETCH(QString, extension);
        QFETCH(bool, isFont);
        // The string_view below does not own its characters, so the converted bytes need a named
        // variable that outlives the call.
        const QByteArray bytes = extension.toLatin1();
        QCOMPARE(FontExtensions::matchesAscii(std::string_view(bytes.constData(), size_t(bytes.size()))), isFont);
        // The same answer is expected through a file name. For the empty extension that name is
        // "Book.", which ends in a dot and is no font.
        QCOMPARE(FontNode::hasFontExtension(QStringLiteral("Book.") + extension), isFont);
    }

    // Name and directory flag differ here on purpose: two nodes with one path are equal and take
    // one place in a set, whatever else they hold.
    void nodeIdentityIsThePathAlone()
    {
        const FontNode a = FontNode::make(QStringLiteral("/F/A"), QStringLiteral("A"), true);
        const FontNode b = FontNode::make(QStringLiteral("/F/A"), QStringLiteral("other"), false);
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        QSet<FontNode> set{a, b};
        QCOMPARE(set.size(), 1);
        // Letter case counts in paths: "/F/a" and "/F/A" are different nodes.
        QVERIFY(FontNode::fromPath(QStringLiteral("/F/a"), true) != a);
    }

    // Nodes made by child() keep only their names; their ids and identity must be those
    // of the whole path, whichever way a node with that path was made.
    void childNodesAreTheirWholePath_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("path");
        QTest::newRow("below a folder") << "/F" << QStringList{"G", "A.ttf"} << "/F/G/A.ttf";
        QTest::newRow("below the root folder") << "/" << QStringList{"A.otf"} << "/A.otf";
        QTest::newRow("names that are not ASCII") << "/Fonts é" << QStringList{"Ünï", "Ж.otf"} << "/Fonts é/Ünï/Ж.otf";
    }
    void childNodesAreTheirWholePath()
    {
        QFETCH(QString, root);
        QFETCH(QStringList, names);
        QFETCH(QString, path);
        FontNode node = FontNode::fromPath(root, true);
        // Every name but the last becomes a folder. For {"G", "A.ttf"}, i = 0 gives 1 < 2, a
        // folder, and i = 1 gives 2 < 2, a file; isFont() below depends on that last flag.
        for (qsizetype i = 0; i < names.size(); ++i)
            node = FontNode::child(node, names.at(i), i + 1 < names.size());
        QCOMPARE(node.id(), path);
        QCOMPARE(node.name(), names.last());
        QCOMPARE(node.nameView(), QStringView(names.last()));
        QCOMPARE(node.url(), QUrl::fromLocalFile(path));
        QVERIFY(node.isFont());

        const FontNode whole = FontNode::fromPath(path, false);
        // Compared in both directions, since the two operands were built in different ways and
        // equality must be symmetric.
        QCOMPARE(node, whole);
        QCOMPARE(whole, node);
        QCOMPARE(qHash(node), qHash(whole));
        QCOMPARE(QSet<FontNode>({node, whole}).size(), 1);

        // The same names below another folder, and another name below the same one.
        FontNode elsewhere = FontNode::fromPath(root + QStringLiteral("x"), true);
        // With root "/F" this builds "/Fx/G/A.ttf": the chain of names is the same and only the
        // top differs, so a comparison that stops at the names would wrongly find the nodes equal.
        for (qsizetype i = 0; i < names.size(); ++i)
            elsewhere = FontNode::child(elsewhere, names.at(i), i + 1 < names.size());
        QVERIFY(node != elsewhere);
        QVERIFY(node != FontNode::fromPath(path + QStringLiteral("x"), false));
        QVERIFY(node != FontNode());
    }

    void sourceEquality()
    {
        const QUuid id = QUuid::createUuid();
        const FolderSource a{id, QStringLiteral("/F"), QStringLiteral("F")};
        FolderSource b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        // The id and path stay the same, so the name alone must make the sources unequal, unlike
        // with FontNode.
        b.name = QStringLiteral("Other");
        QVERIFY(a != b);
    }

    void collectionContains_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("memberIsDirectory");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("expected");
        QTest::newRow("exact") << "/Fonts/A" << true << "/Fonts/A" << true;
        QTest::newRow("flag is not looked at") << "/Fonts/A" << false << "/Fonts/A" << true;
        // contains() compares the text of the paths and normalizes neither side, so a member has
        // to be stored in the same form in which it is asked for.
        QTest::newRow("trailing slash differs") << "/Fonts/A/" << true << "/Fonts/A" << false;
        QTest::newRow("letter case differs") << "/Fonts/A" << true << "/fonts/a" << false;
    }
    void collectionContains()
    {
        QFETCH(QString, member);
        QFETCH(bool, memberIsDirectory);
        QFETCH(QString, query);
        QFETCH(bool, expected);
        FontCollection c{QUuid::createUuid(), QStringLiteral("C"), {{member, memberIsDirectory}}, std::nullopt};
        QCOMPARE(c.contains(query), expected);
    }

    void collectionEquality()
    {
        const FontCollection base{QUuid::createUuid(), QStringLiteral("C"),
                                  {{QStringLiteral("/a.ttf"), false}, {QStringLiteral("/d"), true}},
                                  std::nullopt};
        FontCollection withEmptyIcon = base;
        // An optional that holds a null QString is not the same as std::nullopt: having an icon
        // path, even an empty one, is a state of its own.
        withEmptyIcon.iconPath = QString();
        QVERIFY(base != withEmptyIcon);
        QVERIFY(qHash(base) != qHash(withEmptyIcon));

        FontCollection reordered = base;
        // Order is part of a collection's value: the same two members swapped make another
        // collection.
        std::swap(reordered.members[0], reordered.members[1]);
        QVERIFY(base != reordered);

        FontCollection copy = base;
        QCOMPARE(copy, base);
        QCOMPARE(qHash(copy), qHash(base));
        // The flag counts for equality, although contains() ignores it.
        copy.members[1].isDirectory = false;
        QVERIFY(copy != base);
    }

    void sidebarItems()
    {
        const QUuid id = QUuid::createUuid();
        QCOMPARE(SidebarItem::source(id), SidebarItem::source(id));
        // A source and a collection may carry the same UUID, so the kind of item has to take part
        // in both equality and hash.
        QVERIFY(SidebarItem::source(id) != SidebarItem::collection(id));
        QVERIFY(qHash(SidebarItem::source(id)) != qHash(SidebarItem::collection(id)));
        QVERIFY(qHash(ActivationState::active) != qHash(ActivationState::mixed));
    }

    void searchResultId()
    {
        const FolderSource source{QUuid(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")),
                                  QStringLiteral("/F"), QStringLiteral("F")};
        // QUuid::toString() gives lower case and braces by default, while this id needs upper case
        // and no braces, followed by a colon and the path.
        QCOMPARE(FolderSearchResult::makeId(source, QStringLiteral("/F/Sans")),
                 QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F:/F/Sans"));
    }
};

QTEST_GUILESS_MAIN(RecordsTest)
#include "recordstest.moc"

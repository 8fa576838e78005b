// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

// Drives AppState's collection calls and checks three things after them: the list in memory, the
// sidebar selection and what the persistence loads back from disk. Each test case builds its own
// TestAppState, so no collection, source or undo step carries over from one case to the next.
// Cases that need fonts first create files, add their folder as a source and wait for the scan,
// because expansion and activation work on scanned fonts. Activation calls are coroutines, which
// QCoro::waitFor runs to their end before the next check. This helper keeps the order of the list,
// so one comparison covers both names and sorting.
QStringList collectionNames(const AppState& state)
{
    QStringList names;
    for (const FontCollection& c : state.collections())
        names << c.name;
    return names;
}

} // namespace

class AppStateCollectionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The default locale is process-wide, so texts compared below, such as "Activating fonts (0 of
    // 2)...", do not follow the settings of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // A new collection goes to the front of the list and becomes the selection. A name already
    // taken gets the next number, starting at 2, so three equal requests read "New Collection 3",
    // "New Collection 2", "New Collection" from the top.
    void createNumbersDuplicates()
    {
        TestAppState f;
        f.state->createCollection(QStringLiteral("New Collection"));
        f.state->createCollection(QStringLiteral("New Collection"));
        f.state->createCollection(QStringLiteral("New Collection"));
        QCOMPARE(collectionNames(*f.state), (QStringList{"New Collection 3", "New Collection 2", "New Collection"}));
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::collection(f.state->collections().first().id));
        QCOMPARE(f.persistence->loadCollections(), f.state->collections());

        // A second state starts with an empty list again. Names that differ only in case do not
        // count as duplicates, so neither of these gets a number.
        TestAppState g;
        g.state->createCollection(QStringLiteral("new collection"));
        g.state->createCollection(QStringLiteral("New Collection"));
        QCOMPARE(collectionNames(*g.state), (QStringList{"New Collection", "new collection"}));
    }

    // Creating does not sort, but renaming sorts the whole list: a name that equals "favorites" in
    // any case goes first, the others follow by name without regard to case. "Serif" and "serif"
    // are equal in that order and come out as they stood before.
    void renameSortsWithFavoritesFirst()
    {
        TestAppState f;
        for (const char* name : {"b", "Aardvark", "x", "serif", "Serif"})
            f.state->createCollection(QString::fromLatin1(name));
        // Creation put each name in front of the last, so the list is Serif, serif, x, Aardvark, b
        // and index 2 is x. The id is kept because the rename moves the collection to another
        // index.
        const QUuid x = f.state->collections().at(2).id;
        f.state->renameCollection(x, QStringLiteral("favorites"));
        QCOMPARE(collectionNames(*f.state), (QStringList{"favorites", "Aardvark", "b", "Serif", "serif"}));
        // Index 1 is now Aardvark. As an ordinary name "FAVORITES" would sort behind "b"; that it
        // comes second shows that it is ranked as a favorite too.
        f.state->renameCollection(f.state->collections().at(1).id, QStringLiteral("FAVORITES"));
        QCOMPARE(collectionNames(*f.state).mid(0, 2), (QStringList{"favorites", "FAVORITES"}));
        QCOMPARE(f.persistence->loadCollections(), f.state->collections());

        // An unknown id writes nothing.
        QFile::remove(f.storePath(QStringLiteral("collections.json")));
        // The file was removed just before, so it serves as a detector: a save of even an
        // unchanged list would create it again.
        f.state->renameCollection(QUuid::createUuid(), QStringLiteral("Z"));
        QVERIFY(!QFile::exists(f.storePath(QStringLiteral("collections.json"))));
    }

    // Deleting a collection that is not selected leaves the selection alone. Deleting the last
    // collection, which is selected, moves the selection to the first source, or clears it when
    // there is no source.
    void deleteMovesTheSelection()
    {
        TestAppState f;
        f.state->createCollection(QStringLiteral("A"));
        f.state->createCollection(QStringLiteral("B"));
        // These are copies, not references, because each delete changes the list they come from. B
        // was created last, so it is at index 0 and already selected.
        const FontCollection b = f.state->collections().at(0);
        const FontCollection a = f.state->collections().at(1);
        f.state->deleteCollection(a);
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::collection(b.id));
        f.state->deleteCollection(b);
        QVERIFY(!f.state->sidebarSelection());
        QVERIFY(f.persistence->loadCollections().isEmpty());

        f.touch(QStringLiteral("one/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("one"))));
        f.state->createCollection(QStringLiteral("C"));
        f.state->deleteCollection(f.state->collections().first());
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(f.state->sources().first().id));
    }

    // Members are stored as they were added, even when they overlap or hold no fonts. Only the
    // expansion turns them into distinct fonts, and its result is kept until the next applied
    // refresh.
    void membersExpandOnce()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("one/Sans/a.ttf"));
        f.touch(QStringLiteral("one/Sans/b.ttf"));
        const QString readme = f.touch(QStringLiteral("one/readme.txt"));
        f.touch(QStringLiteral("outside/Empty/notes.txt"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("one"))));
        f.state->createCollection(QStringLiteral("C"));
        const QUuid id = f.state->collections().first().id;

        f.state->addToCollection(id, FontNode::fromPath(a, false));
        // The same file again is ignored. Of the six additions in this case five remain: a.ttf,
        // Sans, readme.txt, gone.ttf and Empty.
        f.state->addToCollection(id, FontNode::fromPath(a, false));
        f.state->addToCollection(id, f.node(QStringLiteral("one/Sans"), true));
        f.state->addToCollection(id, FontNode::fromPath(readme, false));
        // This path was never created. A member need not exist on disk; it is kept and simply adds
        // no font.
        f.state->addToCollection(id, FontNode::fromPath(f.folder(QStringLiteral("gone.ttf")), false));
        // A folder outside every source is scanned by the refresh this starts.
        f.state->addToCollection(id, f.node(QStringLiteral("outside/Empty"), true));
        // The scan has to be running as soon as the call returns. Without this check the wait
        // below could pass before any scan had begun.
        QVERIFY(f.state->isIndexing());
        QTRY_VERIFY(!f.state->isIndexing());
        const FontCollection c = f.state->collections().first();
        QCOMPARE(c.members.size(), 5);
        QCOMPARE(f.persistence->loadCollections().first(), c);

        const QList<FontNode> fonts = f.state->allFontsInCollection(c);
        // a.ttf is reached twice, as a member and through Sans, and counts once. With b.ttf that
        // makes 2; the text file, the missing file and the folder without fonts add nothing.
        QCOMPARE(fonts.size(), 2);
        QCOMPARE(fonts.first().id(), a);
        QCOMPARE(f.state->collectionActivationState(c), ActivationState::inactive);

        // Folders first, then files, each by name.
        QStringList order;
        for (const CollectionMember& m : f.state->sortedMembers(c))
            order << m.path.section(u'/', -1);
        QCOMPARE(order, (QStringList{"Empty", "Sans", "a.ttf", "gone.ttf", "readme.txt"}));

        // The expansion is kept until a refresh is applied.
        f.touch(QStringLiteral("one/Sans/c.ttf"));
        // c.ttf is on disk by now, but c still expands to the two fonts found before.
        QCOMPARE(f.state->allFontsInCollection(c).size(), 2);
        QVERIFY(f.refreshAndWait());
        // The same value c is passed again, so the third font comes from the renewed expansion and
        // not from a change of its members.
        QCOMPARE(f.state->allFontsInCollection(c).size(), 3);

        // a.ttf was added as a file, yet it is removed here with the folder flag set: removal
        // matches the path alone.
        f.state->removeFromCollection(id, {a, true});
        QCOMPARE(f.state->collections().first().members.size(), 4);
        QVERIFY(!f.state->collections().first().contains(a));
    }

    // Many nodes join or leave as one change: saved once, one undo step; nodes the
    // collection holds, or that are given twice, are added once, and a removal that
    // finds none of its members changes, saves and records nothing.
    void manyMembersChangeAsOne()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("Lib/a.ttf"));
        const QString b = f.touch(QStringLiteral("Lib/b.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        AppState& s = *f.state;
        s.createCollection(QStringLiteral("C"));
        const QUuid id = s.collections().first().id;
        s.addToCollection(id, FontNode::fromPath(a, false));
        const FontNode folder = f.node(QStringLiteral("Lib"), true);
        // The spy and the step count start after the setup, so the creation of the collection and
        // the first added file are not counted.
        QSignalSpy changed(&s, &AppState::collectionsChanged);
        const qsizetype steps = s.undoStack().count();

        // One of each kind: a is already a member, b is new, the folder is new and b is repeated.
        // The collection ends as a, b, folder, so new members are appended in the order given.
        s.addToCollection(id, {FontNode::fromPath(a, false), FontNode::fromPath(b, false), folder,
                               FontNode::fromPath(b, false)});
        const QList<CollectionMember> all{{a, false}, {b, false}, {folder.id(), true}};
        QCOMPARE(s.collections().first().members, all);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(s.undoStack().count(), steps + 1);
        QCOMPARE(f.persistence->loadCollections().first().members, all);

        // Nothing new: no change at all.
        s.addToCollection(id, {FontNode::fromPath(a, false), folder});
        s.removeFromCollection(id, QList<CollectionMember>{{f.folder(QStringLiteral("Lib/none.ttf")), false}});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(s.undoStack().count(), steps + 1);

        // Two members leave in one call and make one undo step. The undo below has to bring back
        // the full list in its old order, with a in front of b and the folder behind it, not just
        // the same set.
        s.removeFromCollection(id, QList<CollectionMember>{{a, false}, {folder.id(), true}});
        QCOMPARE(s.collections().first().members, (QList<CollectionMember>{{b, false}}));
        QCOMPARE(s.undoStack().count(), steps + 2);
        s.undo();
        QCOMPARE(s.collections().first().members, all);
    }

    // A toggle activates the whole collection unless all of it is active already; only then does
    // it deactivate. The case walks from mixed to active to inactive.
    void toggleACollection()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("one/Sans/a.ttf"));
        f.touch(QStringLiteral("one/Sans/b.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("one"))));
        f.state->createCollection(QStringLiteral("C"));
        const QUuid id = f.state->collections().first().id;

        // An empty collection does nothing.
        QSignalSpy processing(f.state.get(), &AppState::isProcessingChanged);
        // The collection has no members yet, so the toggle must end without ever switching the
        // processing state on.
        QCoro::waitFor(f.state->toggleCollectionActivation(f.state->collections().first()));
        QCOMPARE(processing.count(), 0);

        f.state->addToCollection(id, f.node(QStringLiteral("one/Sans"), true));
        QCoro::waitFor(f.state->toggleActivation(FontNode::fromPath(a, false)));
        // The folder holds two fonts and only a.ttf was activated, which gives mixed.
        QCOMPARE(f.state->collectionActivationState(f.state->collections().first()), ActivationState::mixed);

        QStringList messages;
        // The text is read at every change because the message is replaced as the batch moves on.
        // The connection has to exist before the toggle, or the first message would be lost.
        connect(f.state.get(), &AppState::processingMessageChanged, this, [&] { messages << f.state->processingMessage(); });
        QCoro::waitFor(f.state->toggleCollectionActivation(f.state->collections().first()));
        // The total is 2 although a.ttf is active already: the batch counts the fonts of the
        // collection, not just those still to be activated.
        QCOMPARE(messages.first(), QStringLiteral("Activating fonts (0 of 2)..."));
        QCOMPARE(f.state->collectionActivationState(f.state->collections().first()), ActivationState::active);
        QCOMPARE(f.persistence->loadActivatedFonts().size(), 2);

        QCoro::waitFor(f.state->toggleCollectionActivation(f.state->collections().first()));
        QCOMPARE(f.state->collectionActivationState(f.state->collections().first()), ActivationState::inactive);
    }

    // A chosen picture is stored under the id of its collection with the extension it came with.
    // Loaded pictures and failures are both remembered by URL until a refresh is applied or an
    // icon is set or cleared.
    void iconsAreLoadedOnceUntilChanged()
    {
        TestAppState f;
        f.state->createCollection(QStringLiteral("C"));
        const QUuid id = f.state->collections().first().id;

        const QString png = f.temp.filePath(QStringLiteral("Logo.PNG"));
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(png, "PNG"));
        f.state->setCollectionIcon(id, png);
        // Taken as a copy, since the path is needed after the next icon has replaced it in the
        // collection.
        const std::optional<QString> stored = f.state->collections().first().iconPath;
        QVERIFY(stored && stored->endsWith(uuidText(id) + QStringLiteral(".PNG")));
        QCOMPARE(f.state->collectionIcon(QUrl::fromLocalFile(*stored))->size(), QSize(8, 8));

        const QString svg = f.temp.filePath(QStringLiteral("icon.svg"));
        QFile svgFile(svg);
        QVERIFY(svgFile.open(QIODevice::WriteOnly));
        svgFile.write("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' height='16' fill='blue'/></svg>");
        svgFile.close();
        f.state->setCollectionIcon(id, svg);
        const QString storedSvg = *f.state->collections().first().iconPath;
        // The new icon has another extension and so another file name. It does not overwrite the
        // PNG, which therefore has to be deleted separately.
        QVERIFY(!QFile::exists(*stored));
        const std::optional<QImage> drawn = f.state->collectionIcon(QUrl::fromLocalFile(storedSvg));
        QVERIFY(drawn);
        // The middle pixel is blue at whatever size the drawing is rendered, so the check does not
        // depend on that size.
        QCOMPARE(QColor(drawn->pixel(drawn->width() / 2, drawn->height() / 2)), QColor(Qt::blue));

        // A broken file fails once and is not read again until the icons change.
        QFile broken(storedSvg);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not an image");
        broken.close();
        const QString brokenPng = f.temp.filePath(QStringLiteral("broken.png"));
        QFile::copy(storedSvg, brokenPng);
        QVERIFY(!f.state->collectionIcon(QUrl::fromLocalFile(brokenPng)));
        QVERIFY(image.save(brokenPng, "PNG"));
        // The file is a valid picture by now; the result is still empty because the failure is
        // remembered.
        QVERIFY(!f.state->collectionIcon(QUrl::fromLocalFile(brokenPng)));
        // An applied refresh forgets the failure.
        QVERIFY(f.refreshAndWait());
        QVERIFY(f.state->collectionIcon(QUrl::fromLocalFile(brokenPng)));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not an image");
        broken.close();
        // QFile::copy refuses to overwrite, so the old file has to go first or the broken content
        // would never arrive.
        QFile::remove(brokenPng);
        QFile::copy(storedSvg, brokenPng);
        // Success is remembered as well: the file no longer holds a picture, but the one loaded
        // earlier is returned.
        QVERIFY(f.state->collectionIcon(QUrl::fromLocalFile(brokenPng)));
        QVERIFY(f.refreshAndWait());
        QVERIFY(!f.state->collectionIcon(QUrl::fromLocalFile(brokenPng)));
        QVERIFY(image.save(brokenPng, "PNG"));
        QVERIFY(!f.state->collectionIcon(QUrl::fromLocalFile(brokenPng)));

        f.state->setCollectionIcon(id, std::nullopt);
        QVERIFY(!f.state->collections().first().iconPath);
        // The file was made valid again while its failure was remembered. That it loads now, with
        // no refresh between, shows that clearing an icon also forgets earlier results.
        QVERIFY(f.state->collectionIcon(QUrl::fromLocalFile(brokenPng)));
        QVERIFY(!f.persistence->loadCollections().first().iconPath);
    }
};

// A QCoreApplication is enough here: the event loop runs the waits, and QImage needs no window
// system.
QTEST_GUILESS_MAIN(AppStateCollectionsTest)
#include "appstatecollectionstest.moc"

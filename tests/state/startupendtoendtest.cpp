// SPDX-License-Identifier: GPL-3.0-or-later
// The whole start-up with real parts: the store on disk, links in a user font folder,
// fontconfig's caches, and a separate fc-list process as another application would run.
#include "persistence/persistenceservice.h"
#include "scanning/filesystemservice.h"
#include "services/fontactivationservice.h"
#include "state/appstate.h"
#include "ui/application.h"
#include "testfonts.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Plays two runs of the application in one temporary folder. The first is a bare
// FontActivationService that leaves links for six fonts, next to a stored list that names five of
// them. After one font is deleted, the second run loads that library through AppState and has to
// bring links, stored list and fc-list output into agreement. The last part replaces a font file
// and refreshes. initTestCase has to set the environment before anything uses fontconfig, and
// fcListFiles gives its child process the same folders, so both see one font setup.
class StartupEndToEndTest : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;

    // Only joins the names; folders have to be made by the caller.
    QString path(const QString& relative) const { return temp.filePath(relative); }

    // Returns the files known to a newly started fc-list, or an empty list if it cannot start or
    // takes longer than a minute. A new process has no state from this one, so it sees only what
    // is on disk.
    QStringList fcListFiles() const
    {
        QProcess fcList;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        fcList.setProcessEnvironment(env);
        // The doubled backslash hands fc-list a backslash and an n, which it turns into a line
        // break itself.
        fcList.start(QStringLiteral("fc-list"), {QStringLiteral("--format"), QStringLiteral("%{file}\\n")});
        if (!fcList.waitForFinished(60000))
            return {};
        return QString::fromUtf8(fcList.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    static int linkCount(const QString& folder)
    {
        int count = 0;
        // QDir::System makes the iterator report symbolic links whose target is gone. Without it a
        // leftover link to the deleted font would not be counted.
        QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            // Entries are hard links, clones or symbolic links; only the bucket folders are not.
            count += it.fileInfo().isDir() && !it.fileInfo().isSymLink() ? 0 : 1;
        }
        return count;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(temp.isValid());
        // The test copies real font files, so it is skipped where one of them is not installed.
        for (const QString& font : {TestFonts::dejaVuSans(), TestFonts::dejaVuSerif(), TestFonts::dejaVuSansMono(),
                                    TestFonts::cantarell(), TestFonts::interVariable()}) {
            if (!TestFonts::available(font))
                QSKIP(qPrintable(QStringLiteral("missing test font ") + font));
        }
        // fontconfig reads these when this process first uses it.
        qputenv("HOME", QFile::encodeName(path(QStringLiteral("home"))));
        // Has to match the value in fcListFiles, and the activation folder used below lies under
        // it.
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(path(QStringLiteral("cache"))));
    }

    void restoreDropsTheDeletedFont()
    {
        // Five real fonts under one source, under names no system font has.
        QDir().mkpath(path(QStringLiteral("library/Family")));
        const QStringList originals{TestFonts::dejaVuSans(), TestFonts::dejaVuSerif(), TestFonts::dejaVuSansMono(),
                                    TestFonts::cantarell(), TestFonts::interVariable()};
        QStringList fonts;
        for (qsizetype i = 0; i < originals.size(); ++i) {
            // The suffix of the original is kept, so the copies are named E2E-0, E2E-1 and so on
            // with their own font type.
            const QString copy = path(QStringLiteral("library/Family/E2E-%1.%2").arg(i).arg(QFileInfo(originals[i]).suffix()));
            QVERIFY(QFile::copy(originals[i], copy));
            fonts << copy;
        }
        // fontconfig searches the fonts folder below XDG_DATA_HOME by default, so links placed
        // here are seen by other applications.
        const QString fontDirectory = path(QStringLiteral("data/fonts"));
        const QString store = path(QStringLiteral("store"));

        // What an earlier run left behind: the stored library and five links.
        auto settings = std::make_shared<QSettings>(path(QStringLiteral("settings.ini")), QSettings::IniFormat);
        auto persistence = std::make_shared<PersistenceService>(store, settings);
        const FolderSource source{QUuid::createUuid(), path(QStringLiteral("library")), QStringLiteral("library")};
        // The folder of the second source is never created, so the start also has to cope with a
        // source that is missing on disk.
        persistence->saveSources({source, {QUuid::createUuid(), path(QStringLiteral("other")), QStringLiteral("other")}});
        persistence->saveCollections({{QUuid::createUuid(), QStringLiteral("Picks"), {{fonts[0], false}}, std::nullopt}});
        persistence->saveActivatedFonts(QSet<QString>(fonts.cbegin(), fonts.cend()));
        QStringList links;
        // A font of a batch that never finished: active, but not in the stored list.
        QDir().mkpath(path(QStringLiteral("unfinished")));
        const QString unfinished = path(QStringLiteral("unfinished/E2E-unfinished.ttf"));
        QVERIFY(QFile::copy(originals[0], unfinished));
        QString unfinishedLink;
        {
            // The service lives only in this block. The next run gets a new one on the same folder
            // and can learn of these links only from the disk.
            FontActivationService previousRun(fontDirectory);
            for (const QString& font : fonts) {
                QVERIFY(previousRun.activateFont(QUrl::fromLocalFile(font)));
                // Noted while the font still exists, to be looked up in the fc-list output later.
                links << previousRun.linkPathFor(QUrl::fromLocalFile(font));
            }
            QVERIFY(previousRun.activateFont(QUrl::fromLocalFile(unfinished)));
            unfinishedLink = previousRun.linkPathFor(QUrl::fromLocalFile(unfinished));
            previousRun.flush();
        }
        // Five fonts from the library and the unfinished one.
        QCOMPARE(linkCount(fontDirectory), 6);
        // The same index is taken from both lists, so links[i] still belongs to fonts[i] for the
        // four that remain.
        const QString deleted = fonts.takeAt(2);
        const QString deletedLink = links.takeAt(2);
        QVERIFY(QFile::remove(deleted));

        // This run.
        const std::unique_ptr<AppState> owned = Application::makeState(std::make_shared<FontActivationService>(fontDirectory), persistence);
        AppState& state = *owned;
        state.loadPersistedState();
        // Real fonts and caches are at work here, hence the longer limit.
        QTRY_VERIFY_WITH_TIMEOUT(!state.isProcessing() && !state.isIndexing(), 30000);

        // Six links less two: the one whose font was deleted and the one that the stored list does
        // not name.
        QCOMPARE(linkCount(fontDirectory), 4);
        const QStringList listed = fcListFiles();
        for (const QString& link : links)
            QVERIFY2(listed.contains(link), qPrintable(link));
        // An empty listing would pass these two checks as well; they have meaning because the four
        // other links were found just before.
        QVERIFY(!listed.contains(deletedLink));
        QVERIFY(!listed.contains(unfinishedLink));
        QCOMPARE(persistence->loadActivatedFonts(), QSet<QString>(fonts.cbegin(), fonts.cend()));
        QCOMPARE(state.sidebarSelection(), SidebarItem::source(source.id));
        // Without a cache for the source the empty list gives 0, so the test fails with a
        // comparison instead of reading a missing value.
        QCOMPARE(state.fileSystemService()->allFontsCache(source.path).value_or(QList<FontNode>()).size(), 4);
        QCOMPARE(state.cachedColumns().value(0).value(0).name(), QStringLiteral("Family"));

        // A font replaced on disk (a new file renamed over it) is shown again once the
        // library is refreshed, and other applications see the new one.
        const QString replacement = path(QStringLiteral("replacement.ttf"));
        QVERIFY(QFile::copy(originals[3], replacement));
        // The rename puts a new inode under the old name. A hard link made earlier goes on
        // pointing at the old content until it is made anew. The replacement copies a different
        // original, so the content changes too.
        QVERIFY(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(fonts[0]).constData()) == 0);
        state.refreshFileSystem();
        QTRY_VERIFY_WITH_TIMEOUT(!state.isIndexing(), 30000);
        // Inode numbers are unique only within one file system, so the device is compared too. A
        // failed stat gives false, which lets the polling below go on while a link is absent for a
        // moment.
        const auto sameFile = [](const QString& a, const QString& b) {
            struct stat x {}, y {};
            return ::stat(QFile::encodeName(a).constData(), &x) == 0 && ::stat(QFile::encodeName(b).constData(), &y) == 0
                && x.st_ino == y.st_ino && x.st_dev == y.st_dev;
        };
        // A symbolic link leads to the new file by its name without any work, so the comparison
        // would prove nothing there.
        if (!QFileInfo(links[0]).isSymLink())
            QTRY_VERIFY_WITH_TIMEOUT(sameFile(links[0], fonts[0]), 30000);
        // Every attempt starts a new fc-list, so the wait ends as soon as a freshly started
        // application would list the link.
        QTRY_VERIFY_WITH_TIMEOUT(fcListFiles().contains(links[0]), 30000);
    }
};

QTEST_GUILESS_MAIN(StartupEndToEndTest)
#include "startupendtoendtest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/fontpreviewservice.h"
#include "services/fontregistry.h"
#include "testfonts.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <QThread>

#include <atomic>
#include <vector>

namespace {

// Records every call and answers registrations as told.
class FakeRegistry final : public FontRegistry
{
public:
    // Answer given to later registrations. The refusal test flips it between loads, so one log can
    // hold both accepted and refused attempts.
    bool accept = true;

    // An attempt is logged even when it is refused, so a "register" line in the log does not mean
    // that the font was accepted. Only the file name is kept, which lets the expected lists ignore
    // the random temporary folder.
    bool registerFont(const QUrl& url) override
    {
        const QMutexLocker lock(&mutex);
        log.append(QStringLiteral("register ") + QFileInfo(url.toLocalFile()).fileName());
        return accept;
    }
    void unregisterFont(const QUrl& url) override
    {
        const QMutexLocker lock(&mutex);
        log.append(QStringLiteral("unregister ") + QFileInfo(url.toLocalFile()).fileName());
    }
    // Copies the list while the lock is held, so a test can compare it even if a registration
    // arrives from another thread.
    QStringList calls() const
    {
        const QMutexLocker lock(&mutex);
        return log;
    }

private:
    mutable QMutex mutex;
    QStringList log;
};

// A loader that counts its calls: files whose content starts with "FONT" are fonts.
struct CountingLoader
{
    std::atomic_int calls = 0;
    std::atomic_int running = 0;
    // Highest value that running has reached. It stays at 1 as long as each call has left the
    // loader before the next one enters.
    std::atomic_int mostAtOnce = 0;
    // Runs inside the loader, e.g. to cancel the request while it reads.
    std::function<void()> during;

    // The returned function captures this object by pointer, so the loader must outlive the
    // service that calls it. The tests declare it before the service, which is therefore destroyed
    // first.
    FontPreviewService::MetadataLoader loader()
    {
        return [this](const QUrl& url) -> std::optional<FontMetadata> {
            ++calls;
            const int now = ++running;
            mostAtOnce = qMax(mostAtOnce.load(), now);
            if (during)
                during();
            // The call is already counted here, so a missing file still shows up in calls even
            // though it yields no metadata.
            QFile file(url.toLocalFile());
            std::optional<FontMetadata> result;
            // The read is tried only if the open succeeded. A file shorter than four bytes gives a
            // shorter array, which does not equal "FONT" and so counts as no font.
            if (file.open(QIODevice::ReadOnly) && file.read(4) == "FONT") {
                result = FontMetadata();
                // The file name stands in for the PostScript name, so a test can tell which file a
                // result came from.
                result->postScriptName = QFileInfo(file).fileName();
            }
            --running;
            return result;
        };
    }
};

} // namespace

// Runs FontPreviewService against small temporary files and judges it by two records: the loader's
// call count tells cache hits from reads, and the registry's log shows what was registered or
// evicted and in which order. Each test builds its own loader, registry and service, so no cache
// state passes between tests. The service is declared last because it uses the other two. The last
// two tests use the real FontRegistry and FontMetadata::load instead, to check that a loaded font
// can be looked up for drawing.
class FontPreviewServiceTest final : public QObject
{
    Q_OBJECT

private:
    // Replaced before every test function and data row. Destroying the old object deletes its
    // folder, so several tests can use a name such as a.ttf without meeting an earlier file.
    std::unique_ptr<QTemporaryDir> dir;
    // 129 small files, one more than the capacity, made once for the tests that only
    // read them.
    QTemporaryDir capacityDir;
    QList<QUrl> capacityUrls;

    // Fills the list on the first call; later calls start at i = 129 and skip the loop. Index i
    // holds f0.ttf to f128.ttf in order, which the eviction tests rely on when they expect f0 or
    // f1 to go.
    const QList<QUrl>& capacityAndOne()
    {
        for (int i = int(capacityUrls.size()); i <= 128; ++i) {
            QFile file(capacityDir.filePath(nameOf(i)));
            if (file.open(QIODevice::WriteOnly) && file.write("FONT data") > 0)
                capacityUrls.append(QUrl::fromLocalFile(file.fileName()));
        }
        return capacityUrls;
    }

    // Returns an empty URL if the file cannot be opened. The file is closed before its URL is
    // handed out, so its content and size are complete by the time a load looks at it. An existing
    // file of that name is overwritten.
    QUrl makeFile(const QString& name, const QByteArray& content = "FONT data")
    {
        QFile file(dir->filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QUrl();
        file.write(content);
        file.close();
        return QUrl::fromLocalFile(file.fileName());
    }

    static QString nameOf(int i) { return QStringLiteral("f%1.ttf").arg(i); }

    // Moves the time relative to what the file already has, not to the clock, so the change shows
    // even when the test runs faster than the file system's time resolution. A failed check
    // returns only from this helper, and the calling test goes on.
    static void shiftModificationTime(const QUrl& url, int seconds)
    {
        QFile file(url.toLocalFile());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The file has to be open for setFileTime() to work, which is why it is opened although
        // nothing is written.
        const QDateTime time = file.fileTime(QFileDevice::FileModificationTime);
        QVERIFY(file.setFileTime(time.addSecs(seconds), QFileDevice::FileModificationTime));
    }

    // Blocks until the coroutine has finished, while events are still processed. Consecutive calls
    // are therefore strictly ordered, and the tests can reason about which entry is the least
    // recent.
    static std::optional<FontMetadata> load(FontPreviewService& service, const QUrl& url,
                                            CancellationToken token = {})
    {
        return QCoro::waitFor(service.load(url, token));
    }

    // The line after co_await runs on whatever thread resumed the coroutine, so the returned
    // pointer names that thread. The URL is taken by value to give the coroutine its own copy
    // across the suspension.
    static QCoro::Task<QThread*> threadAfterLoad(FontPreviewService* service, QUrl url)
    {
        co_await service->load(url);
        co_return QThread::currentThread();
    }

private Q_SLOTS:
    void init() { dir = std::make_unique<QTemporaryDir>(); }

    void unchangedFileIsReadOnce()
    {
        CountingLoader counter;
        FakeRegistry registry;
        FontPreviewService service(128, counter.loader(), registry);
        const QUrl a = makeFile(QStringLiteral("a.ttf"));

        const auto first = load(service, a);
        const auto second = load(service, a);
        QVERIFY(first && second);
        QCOMPARE(second->postScriptName, QStringLiteral("a.ttf"));
        // Two answers from one read: the second load came from the cache and registered nothing
        // again.
        QCOMPARE(counter.calls, 1);
        QCOMPARE(registry.calls(), QStringList{QStringLiteral("register a.ttf")});
    }

    void hitMakesTheFileMostRecent()
    {
        CountingLoader counter;
        FakeRegistry registry;
        FontPreviewService service(2, counter.loader(), registry);
        const QUrl a = makeFile(QStringLiteral("a.ttf"));
        const QUrl b = makeFile(QStringLiteral("b.ttf"));
        const QUrl c = makeFile(QStringLiteral("c.ttf"));
        load(service, a);
        load(service, b);
        load(service, a);   // a is now the most recent, b the least
        // The cache holds two entries, so c pushes one out. If a hit did not count as use, a would
        // go here instead of b.
        load(service, c);
        QCOMPARE(registry.calls().last(), QStringLiteral("unregister b.ttf"));
        load(service, a);
        // The three reads are a, b and c; both later loads of a were hits.
        QCOMPARE(counter.calls, 3);
    }

    // Each row changes one attribute and leaves the other alone, so either of them must be enough
    // to cause a new read.
    void changedFileIsReadAgain_data()
    {
        QTest::addColumn<bool>("changeTime");
        QTest::addColumn<bool>("changeSize");
        QTest::newRow("newer modification time") << true << false;
        QTest::newRow("other size, same time") << false << true;
    }

    void changedFileIsReadAgain()
    {
        QFETCH(bool, changeTime);
        QFETCH(bool, changeSize);
        CountingLoader counter;
        FakeRegistry registry;
        FontPreviewService service(128, counter.loader(), registry);
        const QUrl a = makeFile(QStringLiteral("a.ttf"));
        QVERIFY(load(service, a));

        if (changeTime)
            shiftModificationTime(a, 10);
        if (changeSize) {
            // Grow the file, then put back its exact modification time, nanoseconds
            // included, so that only the size tells the change.
            const QByteArray name = QFile::encodeName(a.toLocalFile());
            // The struct keyword is needed because a function has the same name.
            struct stat before {};
            QCOMPARE(::stat(name.constData(), &before), 0);
            {
                // The inner scope closes the file, and so flushes it, before the times are put
                // back. A later flush would set a new modification time and undo that step.
                QFile file(a.toLocalFile());
                QVERIFY(file.open(QIODevice::Append));
                file.write("more");
            }
            // utimensat() expects the access time first and the modification time second.
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
            struct stat after {};
            QCOMPARE(::stat(name.constData(), &after), 0);
            // Checks the setup itself: if the file system had rounded the restored time, the row
            // would pass because of the time and prove nothing about the size.
            QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
            QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            QVERIFY(after.st_size != before.st_size);
        }
        QVERIFY(load(service, a));
        QCOMPARE(counter.calls, 2);
        // The old registration is withdrawn before the new content is registered.
        QCOMPARE(registry.calls(), (QStringList{QStringLiteral("register a.ttf"), QStringLiteral("unregister a.ttf"),
                                                QStringLiteral("register a.ttf")}));
        // The second read stored the new attributes, so this load is a hit again.
        load(service, a);
        QCOMPARE(counter.calls, 2);
    }

    void notAFontIsCachedButNotRegistered()
    {
        CountingLoader counter;
        FakeRegistry registry;
        FontPreviewService service(128, counter.loader(), registry);
        const QUrl text = makeFile(QStringLiteral("notes.ttf"), "just text");
        QVERIFY(!load(service, text));
        QVERIFY(!load(service, text));
        // The content begins with "just", so the loader finds no font. That empty answer is cached
        // as well, and the second load reads nothing.
        QCOMPARE(counter.calls, 1);
        QVERIFY(registry.calls().isEmpty());
    }

    void fileThatDisappearsIsWithdrawn()
    {
        CountingLoader counter;
        FakeRegistry registry;
        FontPreviewService service(128, counter.loader(), registry);
        const QUrl a = makeFile(QStringLiteral("a.ttf"));
        QVERIFY(load(service, a));
        QVERIFY(QFile::remove(a.toLocalFile()));
        QVERIFY(!load(service, a));
        // The vanished file no longer matches the stored attributes, so the loader is asked once
        // more and fails.
        QCOMPARE(counter.calls, 2);
        QCOMPARE(registry.calls(), (QStringList{QStringLiteral("register a.ttf"), QStringLiteral("unregister a.ttf")}));
        // Missing attributes match missing attributes: no third read.
        QVERIFY(!load(service, a));
        QCOMPARE(counter.calls, 2);
    }

    void oneMoreThanCapacityDropsTheFirst()
    {
        CountingLoader counter;
        FakeRegistry registry;
        FontPreviewService service(128, counter.loader(), registry);
        const QList<QUrl>& urls = capacityAndOne();
        for (const QUrl& url : urls)
            QVERIFY(load(service, url));
        // All 129 files are distinct, so each one is read once, and the last of them exceeds the
        // capacity of 128.
        QCOMPARE(counter.calls, 129);
        QCOMPARE(registry.calls().last(), QStringLiteral("unregister f0.ttf"));
        QCOMPARE(registry.calls().count(QStringLiteral("unregister f0.ttf")), 1);

        // Only the first went: the others are still cached.
        load(service, urls[128]);
        load(service, urls[1]);
        QCOMPARE(counter.calls, 129);
        // This has to come last: reading f0 again fills a place and so evicts another entry.
        load(service, urls[0]);
        QCOMPARE(counter.calls, 130);
    }

    void touchingTheFirstSavesIt()
    {
        CountingLoader counter;
        FakeRegistry registry;
        FontPreviewService service(128, counter.loader(), registry);
        const QList<QUrl>& urls = capacityAndOne();
        for (int i = 0; i < 128; ++i)
            load(service, urls[i]);
        // This hit moves f0 to the recent end and leaves f1 as the oldest entry when f128 needs a
        // place.
        load(service, urls[0]);
        load(service, urls[128]);
        QCOMPARE(registry.calls().last(), QStringLiteral("unregister f1.ttf"));
        load(service, urls[0]);
        // 128 reads fill the cache and f128 makes 129, so the final load of f0 was a hit.
        QCOMPARE(counter.calls, 129);
    }

    void cancelledBeforeStartDoesNothing()
    {
        CountingLoader counter;
        FakeRegistry registry;
        FontPreviewService service(2, counter.loader(), registry);
        const QUrl a = makeFile(QStringLiteral("a.ttf"));
        const QUrl b = makeFile(QStringLiteral("b.ttf"));
        const QUrl c = makeFile(QStringLiteral("c.ttf"));
        load(service, a);
        load(service, b);

        CancellationToken token;
        token.cancel();
        // The cancelled request gets no answer even though a is cached and unchanged.
        QVERIFY(!load(service, a, token));
        QVERIFY(!load(service, makeFile(QStringLiteral("new.ttf")), token));
        QCOMPARE(counter.calls, 2);

        // a was not made more recent, so it is the one that goes.
        load(service, c);
        QCOMPARE(registry.calls().last(), QStringLiteral("unregister a.ttf"));
    }

    void cancelledWhileReadingANewFileCachesNothing()
    {
        CountingLoader counter;
        FakeRegistry registry;
        FontPreviewService service(128, counter.loader(), registry);
        const QUrl a = makeFile(QStringLiteral("a.ttf"));
        CancellationToken token;
        // The lambda holds a copy of the token, and cancelling it must reach the copy given to
        // load(). The loader still finishes and returns metadata, which the service then has to
        // discard.
        counter.during = [token] { token.cancel(); };
        QVERIFY(!load(service, a, token));
        QVERIFY(registry.calls().isEmpty());

        counter.during = nullptr;
        QVERIFY(load(service, a));
        // The cancelled read left no entry behind, so the same unchanged file is read a second
        // time.
        QCOMPARE(counter.calls, 2);
        QCOMPARE(registry.calls(), QStringList{QStringLiteral("register a.ttf")});
    }

    void cancelledWhileReadingAChangedFileKeepsTheStaleEntry()
    {
        CountingLoader counter;
        FakeRegistry registry;
        FontPreviewService service(2, counter.loader(), registry);
        const QUrl a = makeFile(QStringLiteral("a.ttf"));
        const QUrl b = makeFile(QStringLiteral("b.ttf"));
        load(service, a);
        load(service, b);
        // Makes the cached entry stale, so the next load goes into the loader, where the
        // cancellation happens. With an unchanged file it would be a hit and during would not run.
        shiftModificationTime(a, 10);

        CancellationToken token;
        counter.during = [token] { token.cancel(); };
        QVERIFY(!load(service, a, token));
        counter.during = nullptr;
        QCOMPARE(registry.calls(), (QStringList{QStringLiteral("register a.ttf"), QStringLiteral("register b.ttf")}));

        // The stale a is still cached, registered and least recent: a new file evicts it.
        load(service, makeFile(QStringLiteral("c.ttf")));
        QCOMPARE(registry.calls().last(), QStringLiteral("unregister a.ttf"));
    }

    void refusedRegistrationIsCachedAndNeverUnregistered()
    {
        CountingLoader counter;
        FakeRegistry registry;
        registry.accept = false;
        FontPreviewService service(1, counter.loader(), registry);
        const QUrl a = makeFile(QStringLiteral("a.ttf"));
        const auto result = load(service, a);
        // A refusal by the registry does not take the metadata away from the caller.
        QVERIFY(result);
        QCOMPARE(result->postScriptName, QStringLiteral("a.ttf"));
        QVERIFY(load(service, a));
        QCOMPARE(counter.calls, 1);

        registry.accept = true;
        load(service, makeFile(QStringLiteral("b.ttf")));   // evicts a
        QCOMPARE(registry.calls(), (QStringList{QStringLiteral("register a.ttf"), QStringLiteral("register b.ttf")}));
        // Changed while refused: re-reading makes no unregister call either.
        registry.accept = false;
        const QUrl c = makeFile(QStringLiteral("c.ttf"));
        load(service, c);
        shiftModificationTime(c, 10);
        load(service, c);
        // Only the lines for c are counted because the log also holds "unregister b.ttf": b had
        // been accepted and was evicted when c came in.
        QCOMPARE(registry.calls().count(QStringLiteral("unregister c.ttf")), 0);
    }

    void requestsRunOneAtATime()
    {
        CountingLoader counter;
        FakeRegistry registry;
        // Keeps each call inside the loader long enough for an overlapping one to be noticed.
        counter.during = [] { QThread::msleep(5); };
        FontPreviewService service(128, counter.loader(), registry);
        std::vector<QCoro::Task<std::optional<FontMetadata>>> tasks;
        for (int i = 0; i < 6; ++i)
            tasks.push_back(service.load(makeFile(nameOf(i))));
        for (auto& task : tasks)
            QVERIFY(QCoro::waitFor(std::move(task)));
        QCOMPARE(counter.calls, 6);
        QCOMPARE(counter.mostAtOnce, 1);
    }

    void resumesOnTheCallingThread()
    {
        FakeRegistry registry;
        CountingLoader counter;
        FontPreviewService service(128, counter.loader(), registry);
        QThread* resumedOn = QCoro::waitFor(threadAfterLoad(&service, makeFile(QStringLiteral("a.ttf"))));
        QCOMPARE(resumedOn, QThread::currentThread());
        // Shows that the load really went through the loader and did not end early without a read.
        QCOMPARE(counter.calls, 1);
    }

    void fontWhoseBytesWereLetGoIsDrawnAfterACacheHit()
    {
        // The registry keeps only the font in use; a cache hit registers nothing again,
        // so drawing must find the first font by reading its file again.
        FontRegistry registry(1);
        FontPreviewService service(128, &FontMetadata::load, registry);
        const QUrl first = QUrl::fromLocalFile(TestFonts::dejaVuSans());
        QVERIFY(load(service, first));
        QVERIFY(load(service, QUrl::fromLocalFile(TestFonts::cantarell())));
        // Makes sure of the starting point: with a budget of one byte, registering the second font
        // has let go of the first one's bytes.
        QVERIFY(!registry.isLoaded(TestFonts::dejaVuSans()));
        const auto metadata = load(service, first);
        QVERIFY(metadata);
        const auto drawn = registry.find(metadata->postScriptName);
        QVERIFY(drawn);
        QCOMPARE(drawn->path, TestFonts::dejaVuSans());
        QCOMPARE(drawn->face->glyphCount(), 6253u);
        // Letting go of bytes does not end a registration, so both fonts still count.
        QCOMPARE(registry.count(), 2);
    }

    void realFontBecomesDrawableByItsName()
    {
        FontRegistry registry;
        FontPreviewService service(128, &FontMetadata::load, registry);
        const QUrl font = QUrl::fromLocalFile(TestFonts::dejaVuSans());
        const auto metadata = load(service, font);
        QVERIFY(metadata);
        QCOMPARE(metadata->familyName, QStringLiteral("DejaVu Sans"));
        // The name found by FontMetadata::load is the key used in the registry, so this fails if
        // the two disagree on a font's PostScript name.
        const auto registered = registry.find(metadata->postScriptName);
        QVERIFY(registered);
        QCOMPARE(registered->path, TestFonts::dejaVuSans());
    }
};

// Creates an application object without a GUI, so the tests need no display. The .moc file is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(FontPreviewServiceTest)
#include "fontpreviewservicetest.moc"

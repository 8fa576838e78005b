// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/folderwatchservice.h"

#include "generouswaits.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Unites the folders named by every recorded signal, so a check does not depend on how the service
// splits changes over its reports. A folder named twice counts once.
QSet<QString> reported(const QSignalSpy& spy)
{
    QSet<QString> folders;
    for (const QList<QVariant>& report : spy)
        folders.unite(report.at(0).value<QSet<QString>>());
    return folders;
}

// Entry i of the result ends in /F and i, which lets the tests pick folders by index. A failed
// mkpath gives an empty list, so a caller's check of the count fails.
QStringList makeFolders(const QString& root, int count)
{
    QStringList folders;
    for (int i = 0; i < count; ++i) {
        folders.append(root + QStringLiteral("/F") + QString::number(i));
        if (!QDir().mkpath(folders.last()))
            return {};
    }
    return folders;
}

} // namespace

class FolderWatchServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void budgetIsAShareOfTheSystemLimit_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qsizetype>("budget");
        // The expected budget is a quarter of the limit: 8192 / 4 = 2048.
        QTest::newRow("old default of 8,192") << qint64(8192) << qsizetype(2048);
        // A quarter would be 250,000 here, so the cap decides.
        QTest::newRow("large limit is capped") << qint64(1000000) << FolderWatchService::maxBudget;
        // A limit of 0 must still give a usable budget, not 0.
        QTest::newRow("unknown limit") << qint64(0) << qsizetype(1024);
    }

    void budgetIsAShareOfTheSystemLimit()
    {
        QFETCH(qint64, limit);
        QFETCH(qsizetype, budget);
        QCOMPARE(FolderWatchService::budgetFor(limit), budget);
    }

    void firstFoldersGetTheBudget()
    {
        QTemporaryDir temp;
        const QStringList folders = makeFolders(temp.path(), 6);
        QCOMPARE(folders.size(), 6);
        FolderWatchService service(3);
        // The first argument is served before the second. With a budget of 3, F5 goes in first, F0
        // and F1 fill the two places left, and F2 to F4 stay unwatched.
        service.setFolders({folders.at(5)}, folders.mid(0, 5));
        // Polled, because the watches need not be in place yet when setFolders returns.
        QTRY_COMPARE(service.watchedFolders().size(), 3);
        QCOMPARE(service.watchedFolders(), (QSet<QString>{folders.at(5), folders.at(0), folders.at(1)}));
        QVERIFY(!service.coversEverything());

        // A folder that comes into view takes the place of the last of the rest.
        service.watchFirst({folders.at(4)});
        // F4 goes in front and F5 and F0 stay, so F1 is the one to lose its watch.
        QTRY_COMPARE(service.watchedFolders(), (QSet<QString>{folders.at(4), folders.at(5), folders.at(0)}));

        // Created only once the watches have settled, so the new file below is what it records.
        QSignalSpy spy(&service, &FolderWatchService::foldersChanged);
        QFile file(folders.at(4) + QStringLiteral("/A.ttf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(spy.wait(QuilleryTest::waitMs));
        QCOMPARE(reported(spy), QSet<QString>{folders.at(4)});
    }

    void stormIsGatheredIntoFewReports()
    {
        QTemporaryDir temp;
        const QStringList folders = makeFolders(temp.path(), 4);
        FolderWatchService service(16);
        service.setFolders(folders, {});
        QTRY_COMPARE(service.watchedFolders().size(), 4);
        QSignalSpy spy(&service, &FolderWatchService::foldersChanged);
        // The index modulo 4 spreads the files evenly, 1000 to each folder, without going back to
        // the event loop in between.
        for (int i = 0; i < 4000; ++i) {
            QFile file(folders.at(i % 4) + QStringLiteral("/f") + QString::number(i) + QStringLiteral(".ttf"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QTRY_COMPARE(reported(spy), QSet<QString>(folders.cbegin(), folders.cend()));
        QVERIFY2(spy.size() <= 3, qPrintable(QString::number(spy.size())));
    }

    void goneFolderNamesItsParent()
    {
        QTemporaryDir temp;
        const QString sub = temp.path() + QStringLiteral("/Sub");
        QVERIFY(QDir().mkpath(sub));
        FolderWatchService service(16);
        service.setFolders({sub}, {});
        QTRY_COMPARE(service.watchedFolders().size(), 1);
        QSignalSpy spy(&service, &FolderWatchService::foldersChanged);
        QVERIFY(QDir(sub).removeRecursively());
        // Asks only that the parent is among the folders reported, since the removed folder may be
        // named as well.
        QTRY_VERIFY(reported(spy).contains(temp.path()));
        QVERIFY(service.watchedFolders().isEmpty());
    }
};

// The guiless main still provides an event loop, which spy.wait and the QTRY macros need, but no
// display.
QTEST_GUILESS_MAIN(FolderWatchServiceTest)
#include "folderwatchservicetest.moc"

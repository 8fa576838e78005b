// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/fontdropcopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs FontDropCopy::dropInto on real files and checks both the returned Outcome and what is on
// disk afterwards. Each test builds its own tree in a new QTemporaryDir, with sources under "from"
// and the destination under "to", so no state passes between tests or rows. The helpers here
// create files, read them back and list folders. Slots ending in _data supply the rows for the
// slot of the same name, and the last argument of dropInto selects a move instead of a copy.
bool write(const QString& path, const QByteArray& bytes)
{
    // QFile does not create parent folders, so they have to exist before the open below.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    // A short write counts as failure. The local QFile closes on return, so the bytes are flushed
    // before dropInto sees the file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, the same as an empty file. The tests therefore
// compare against non-empty contents, so a missing file cannot pass.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry of the folder, hidden ones too: a temporary copy left behind would show.
QStringList entries(const QString& folder)
{
    // Sorting is by name and case-sensitive, so capitals come before small letters; expected lists
    // must follow that order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class FontDropCopyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiesNeverReplace_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free name") << QStringList() << "Serif.ttf";
        QTest::newRow("taken name") << QStringList{"Serif.ttf"} << "Serif (2).ttf";
        // Numbering starts at 2 and goes on to the first free number, placed before the extension.
        QTest::newRow("two taken") << QStringList{"Serif.ttf", "Serif (2).ttf"} << "Serif (3).ttf";
    }

    void copiesNeverReplace()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QTemporaryDir temp;
        const QString source = temp.filePath(QStringLiteral("from/Serif.ttf"));
        QVERIFY(write(source, "new bytes"));
        const QString target = temp.filePath(QStringLiteral("to"));
        QVERIFY(QDir().mkpath(target));
        for (const QString& name : existing)
            QVERIFY(write(target + u'/' + name, "old"));

        const FontDropCopy::Outcome outcome = FontDropCopy::dropInto(source, target, false);
        // An empty problem means success; on failure this prints the reported text.
        QCOMPARE(outcome.problem, QString());
        QCOMPARE(outcome.made, target + u'/' + expected);
        QCOMPARE(read(outcome.made), QByteArray("new bytes"));
        for (const QString& name : existing)
            QCOMPARE(read(target + u'/' + name), QByteArray("old"));
        // Exactly one entry may be added: with two names taken, the folder must end up with three.
        QCOMPARE(entries(target).size(), existing.size() + 1);
        QVERIFY(QFile::exists(source));
    }

    // A move follows the same naming rule as a copy: the taken name is kept and the moved file
    // gets a number.
    void moveRemovesTheOriginal()
    {
        QTemporaryDir temp;
        const QString source = temp.filePath(QStringLiteral("from/Serif.ttf"));
        QVERIFY(write(source, "bytes"));
        const QString target = temp.filePath(QStringLiteral("to"));
        QVERIFY(write(target + QStringLiteral("/Serif.ttf"), "old"));
        const FontDropCopy::Outcome outcome = FontDropCopy::dropInto(source, target, true);
        QCOMPARE(outcome.problem, QString());
        QCOMPARE(outcome.made, target + QStringLiteral("/Serif (2).ttf"));
        QCOMPARE(read(outcome.made), QByteArray("bytes"));
        QVERIFY(!QFile::exists(source));
        QCOMPARE(read(target + QStringLiteral("/Serif.ttf")), QByteArray("old"));
    }

    // The target already holds an empty "Sans", so merging into it instead of making "Sans (2)"
    // would show up. The text file travels along inside a folder, although a text file dropped by
    // itself is refused.
    void folderIsCopiedWhole()
    {
        QTemporaryDir temp;
        QVERIFY(write(temp.filePath(QStringLiteral("from/Sans/A.ttf")), "a"));
        QVERIFY(write(temp.filePath(QStringLiteral("from/Sans/Sub/B.otf")), "b"));
        QVERIFY(write(temp.filePath(QStringLiteral("from/Sans/OFL.txt")), "licence"));
        const QString target = temp.filePath(QStringLiteral("to"));
        QVERIFY(QDir().mkpath(target + QStringLiteral("/Sans")));
        const FontDropCopy::Outcome outcome = FontDropCopy::dropInto(temp.filePath(QStringLiteral("from/Sans")), target, false);
        QCOMPARE(outcome.problem, QString());
        QCOMPARE(outcome.made, target + QStringLiteral("/Sans (2)"));
        QCOMPARE(entries(outcome.made), (QStringList{"A.ttf", "OFL.txt", "Sub"}));
        QCOMPARE(read(outcome.made + QStringLiteral("/Sub/B.otf")), QByteArray("b"));
        QCOMPARE(entries(target), (QStringList{"Sans", "Sans (2)"}));
    }

    void failuresLeaveNothingBehind_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("move");
        QTest::newRow("vanished file") << "from/gone.ttf" << "to" << false;
        QTest::newRow("not a font") << "from/notes.txt" << "to" << false;
        QTest::newRow("target is a file") << "from/Serif.ttf" << "to/file" << false;
        QTest::newRow("folder into itself") << "from" << "from/Sub" << false;
        QTest::newRow("move to a target that is a file") << "from/Serif.ttf" << "to/file" << true;
    }

    // The same tree serves every row, so one pair of listings at the end fits all of them.
    void failuresLeaveNothingBehind()
    {
        QFETCH(QString, item);
        QFETCH(QString, target);
        QFETCH(bool, move);
        QTemporaryDir temp;
        QVERIFY(write(temp.filePath(QStringLiteral("from/Serif.ttf")), "bytes"));
        QVERIFY(write(temp.filePath(QStringLiteral("from/notes.txt")), "text"));
        QVERIFY(QDir().mkpath(temp.filePath(QStringLiteral("from/Sub"))));
        QVERIFY(write(temp.filePath(QStringLiteral("to/file")), "x"));
        const FontDropCopy::Outcome outcome = FontDropCopy::dropInto(temp.filePath(item), temp.filePath(target), move);
        QVERIFY(!outcome.problem.isEmpty());
        // A failed drop must report a problem and leave made empty.
        QVERIFY(outcome.made.isEmpty());
        QCOMPARE(entries(temp.filePath(QStringLiteral("to"))), QStringList{"file"});
        // For the move row this also proves that the original survives when the target cannot take
        // it.
        QCOMPARE(entries(temp.filePath(QStringLiteral("from"))), (QStringList{"Serif.ttf", "Sub", "notes.txt"}));
    }
};

QTEST_GUILESS_MAIN(FontDropCopyTest)
#include "fontdropcopytest.moc"

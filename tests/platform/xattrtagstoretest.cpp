// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/xattrtagstore.h"

#include "userattributes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/xattr.h>

namespace {

// Calls getxattr directly, so a test of writeTags need not trust readTags. A missing attribute and
// an empty value both return an empty array; only error tells them apart, as it holds the errno of
// a failed call and 0 otherwise.
QByteArray rawAttribute(const QString& path, int* error)
{
    char buffer[4096];
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), "user.xdg.tags", buffer,
                                 sizeof buffer);
    *error = n < 0 ? errno : 0;
    return n < 0 ? QByteArray() : QByteArray(buffer, n);
}

} // namespace

// Qt Test runs init before every test and every data row, so each starts with a new folder that
// has no tags.
class XattrTagStoreTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readsWhatAnotherProgramWrote_data();
    void readsWhatAnotherProgramWrote();
    void writesACommaSeparatedListInOrder();
    void emptyListRemovesTheAttribute();
    void missingItemIsAnError();

private:
    // Replacing the pointer in init deletes the previous folder together with its contents.
    std::unique_ptr<QTemporaryDir> dir;
    QString file;
};

void XattrTagStoreTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // A skip inside init also skips the test that was about to run.
    if (!supportsUserAttributes(dir->path()))
        QSKIP("the temporary folder's file system does not keep user extended attributes");
    // The tagged item is itself a folder, so the tests cover attributes of directories.
    file = dir->filePath(QStringLiteral("Fonts"));
    QVERIFY(QDir().mkdir(file));
}

void XattrTagStoreTest::readsWhatAnotherProgramWrote_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("order kept") << QByteArray("Zeta,Alpha,Mid") << QStringList{"Zeta", "Alpha", "Mid"};
    QTest::newRow("empty items skipped") << QByteArray(",A,,B,") << QStringList{"A", "B"};
    QTest::newRow("spaces are part of a tag") << QByteArray(" A ,Open Source")
                                              << QStringList{" A ", "Open Source"};
    QTest::newRow("UTF-8") << QByteArray("Schrift\xC3\xA4,\xE6\x96\x87")
                           << QStringList{QString::fromUtf8("Schrift\xC3\xA4"), QString::fromUtf8("\xE6\x96\x87")};
    // The attribute exists here but holds zero bytes, which must read as no tags and not as an
    // error.
    QTest::newRow("empty value") << QByteArray() << QStringList{};
    // 120 names of 11 characters and 119 commas make 1439 bytes.
    QStringList many;
    for (int i = 0; i < 120; ++i)
        many << QStringLiteral("Project %1").arg(i, 3, 10, QChar(u'0'));
    QTest::newRow("a list longer than the first read") << many.join(u',').toUtf8() << many;
}

void XattrTagStoreTest::readsWhatAnotherProgramWrote()
{
    QFETCH(QByteArray, raw);
    QFETCH(QStringList, expected);
    QCOMPARE(::setxattr(QFile::encodeName(file).constData(), "user.xdg.tags", raw.constData(),
                        size_t(raw.size()), 0),
             0);
    XattrTagStore store;
    // The old content shows that readTags replaces the list instead of adding to it.
    QStringList tags{"stale"};
    QString error;
    QVERIFY(store.readTags(file, &tags, &error));
    QCOMPARE(tags, expected);
}

void XattrTagStoreTest::writesACommaSeparatedListInOrder()
{
    XattrTagStore store;
    QString error;
    QVERIFY(store.writeTags(file, {"B", "Licensed", "Non-Commercial"}, &error));
    int errorCode = 0;
    QCOMPARE(rawAttribute(file, &errorCode), QByteArray("B,Licensed,Non-Commercial"));
    QStringList tags;
    QVERIFY(store.readTags(file, &tags, &error));
    QCOMPARE(tags, QStringList({"B", "Licensed", "Non-Commercial"}));
}

void XattrTagStoreTest::emptyListRemovesTheAttribute()
{
    XattrTagStore store;
    QString error;
    QVERIFY(store.writeTags(file, {"A"}, &error));
    QVERIFY(store.writeTags(file, {}, &error));
    int errorCode = 0;
    rawAttribute(file, &errorCode);
    // ENODATA proves that the attribute is gone; an attribute left with an empty value would give
    // 0.
    QCOMPARE(errorCode, ENODATA);
    // Removing what is not there is no failure.
    QVERIFY(store.writeTags(file, {}, &error));
    QStringList tags{"stale"};
    QVERIFY(store.readTags(file, &tags, &error));
    QVERIFY(tags.isEmpty());
}

void XattrTagStoreTest::missingItemIsAnError()
{
    XattrTagStore store;
    const QString missing = dir->filePath(QStringLiteral("missing"));
    QStringList tags{"stale"};
    QString error;
    QVERIFY(!store.readTags(missing, &tags, &error));
    // A failed read must clear the list too, so that a caller never goes on with the tags of
    // another item.
    QVERIFY(tags.isEmpty());
    QCOMPARE(error, QStringLiteral("No such file or directory"));
    error.clear();
    QVERIFY(!store.writeTags(missing, {"A"}, &error));
    QCOMPARE(error, QStringLiteral("No such file or directory"));
}

// The guiless main needs no display. The moc include must follow because a class with Q_OBJECT is
// defined in this source file.
QTEST_GUILESS_MAIN(XattrTagStoreTest)
#include "xattrtagstoretest.moc"

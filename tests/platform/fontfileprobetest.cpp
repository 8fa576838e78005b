// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontfileprobe.h"
#include "testfonts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

// Runs FontFileProbe::isUsable over a table of good and bad files, then over a file that another
// thread keeps rewriting. A table row says which file to create, and the verdict has to agree with
// the reported problem: usable exactly when the problem text is empty. The second test ignores the
// verdicts, because they depend on timing, and checks just that the process lives through the
// reads.
class FontFileProbeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void problems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a real font") << "real.ttf" << QByteArray() << "";
        QTest::newRow("text named like a font") << "text.ttf" << QByteArray("hello") << "Not a font file";
        QTest::newRow("empty file") << "empty.otf" << QByteArray("") << "Not a font file";
        QTest::newRow("missing") << "" << QByteArray() << "No such file or directory";
    }
    void problems()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        // An empty name means that no file is made, so the probe gets the path of missing.ttf,
        // which does not exist.
        QString path = dir.filePath(name.isEmpty() ? QStringLiteral("missing.ttf") : name);
        if (name == u"real.ttf")
            QVERIFY(QFile::copy(TestFonts::dejaVuSans(), path));
        else if (!name.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QString found;
        QCOMPARE(FontFileProbe::isUsable(path, &found), problem.isEmpty());
        QCOMPARE(found, problem);
        // The place for the problem text is optional, and leaving it out must not change the
        // verdict.
        QCOMPARE(FontFileProbe::isUsable(path), problem.isEmpty());
    }

    void fileRewrittenWhileCheckedDoesNotCrash()
    {
        // A font editor saving over the file while it is checked: reading it through a
        // mapping would kill the process with SIGBUS.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Saved.ttf"));
        QFile original(TestFonts::interVariable());
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        QVERIFY(QFile::copy(TestFonts::interVariable(), path));
        std::atomic_bool stop = false;
        std::thread writer([&] {
            while (!stop) {
                QFile file(path);
                // One round takes the file from empty to a third of its length, to empty again and
                // back to whole, so a check can start on one length and end on another.
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    file.write(bytes.left(bytes.size() / 3));
                file.close();
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    file.write(bytes);
            }
        });
        for (int i = 0; i < 300; ++i)
            FontFileProbe::isUsable(path);
        // Has to come before join(), since the writer loops until it sees the flag.
        stop = true;
        writer.join();
    }
};

QTEST_GUILESS_MAIN(FontFileProbeTest)
#include "fontfileprobetest.moc"

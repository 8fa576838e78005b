// SPDX-License-Identifier: GPL-3.0-or-later
// fontconfig's own list of the fonts, through a configuration of the test's own
// (FONTCONFIG_FILE) naming one folder: names that are not UTF-8 come back as the same
// paths the rest of the program uses for those files.
#include "platform/fontconfiglisting.h"
#include "platform/systemfiles.h"
#include "testfonts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Checks that FontconfigListing reports a font file under the same path that
// SystemFiles::decodePath gives for its raw name, even when the name is not valid UTF-8.
// initTestCase first points fontconfig at an empty folder of the test's own. Each row then copies
// an installed font there under a name given in bytes, builds a listing, looks the file up by path
// and by family, and removes it. Copying goes through contentOf, which gives an empty array for a
// file it can't open.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class FontconfigListingTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        fonts = home.filePath(QStringLiteral("fonts"));
        QVERIFY(QDir().mkpath(fonts));
        const QString conf = home.filePath(QStringLiteral("fonts.conf"));
        QFile file(conf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The cache goes into the temporary folder as well, so the test neither reads nor changes
        // the user's own fontconfig cache.
        file.write("<?xml version=\"1.0\"?><fontconfig><dir>" + fonts.toUtf8() + "</dir><cachedir>"
                   + home.filePath(QStringLiteral("cache")).toUtf8() + "</cachedir></fontconfig>");
        file.close();
        // Must be set before the first listing is built, as fontconfig looks at the variable when
        // it loads its configuration.
        qputenv("FONTCONFIG_FILE", QFile::encodeName(conf));
    }

    void pathsThatAreNotUtf8MapBack_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("family");
        // 0xE9 would start a three-byte sequence in UTF-8, but a dot follows, so the name can't be
        // decoded as such.
        QTest::newRow("Latin-1 letter") << TestFonts::dejaVuSans() << QByteArray("Caf\xe9.ttf") << "DejaVu Sans";
        // 0xE2 0x82 are the first two bytes of a three-byte sequence whose last byte is absent.
        QTest::newRow("cut UTF-8 sequence") << TestFonts::cantarell() << QByteArray("Cant \xe2\x82.otf")
                                            << "Cantarell";
        QTest::newRow("plain UTF-8") << TestFonts::dejaVuSansMono() << QByteArray("Mono \xc3\xa9.ttf")
                                     << "DejaVu Sans Mono";
    }

    void pathsThatAreNotUtf8MapBack()
    {
        QFETCH(QString, font);
        QFETCH(QByteArray, name);
        QFETCH(QString, family);
        if (!TestFonts::available(font))
            QSKIP("font package not installed");
        const QByteArray bytes = QFile::encodeName(fonts) + '/' + name;
        const QByteArray content = contentOf(font);
        // The plain system call takes the bytes as they are, whereas QFile would need a QString
        // and encode it again.
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
        ::close(fd);
        const QString path = SystemFiles::decodePath(bytes);
        // The decoded path has to lead back to the exact bytes, or it could not be used to open
        // the file.
        QCOMPARE(SystemFiles::encodePath(path), bytes);

        // Built only after the file is complete, so that fontconfig finds it when it scans the
        // folder.
        const FontconfigListing listing;
        QVERIFY(listing.isLoaded());
        QStringList files;
        for (const FontconfigListing::Font& listed : listing.fonts())
            files.append(listed.file);
        QVERIFY2(files.contains(path), qPrintable(files.join(QLatin1Char(','))));
        // The folder holds this one font, so the family can only come from the file just written.
        QCOMPARE(listing.match(family, {}), path);
        // Leaves the folder empty for the next row.
        QVERIFY(::unlink(bytes.constData()) == 0);
    }

private:
    // Deletes the folder, with the configuration and cache in it, when the test object goes away.
    QTemporaryDir home;
    QString fonts;
};

QTEST_GUILESS_MAIN(FontconfigListingTest)
#include "fontconfiglistingtest.moc"

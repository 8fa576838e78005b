// SPDX-License-Identifier: GPL-3.0-or-later
// The process's own fontconfig configuration: set before the QGuiApplication exists, as
// the application sets it, so this test has a main of its own.
#include "platform/processfontconfig.h"
#include "testfonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

#include <fontconfig/fontconfig.h>

namespace {

QString userFontDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/fonts");
}

QString entryFolder()
{
    return userFontDirectory() + QStringLiteral("/Quillery");
}

// Font files of the current configuration of this process: what Qt's database lists.
QSet<QString> listedInThisProcess()
{
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    QSet<QString> files;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            files.insert(QFile::decodeName(reinterpret_cast<const char*>(file)));
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return files;
}

QString entry;
QString usersOwn;
bool configured = false;

} // namespace

class ProcessFontconfigTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entriesAreHiddenAndEverythingElseIsListed()
    {
        QVERIFY(configured);
        const QSet<QString> listed = listedInThisProcess();
        QVERIFY(!listed.contains(entry));
        QVERIFY(listed.contains(usersOwn));
        QVERIFY(listed.contains(TestFonts::dejaVuSans()));
    }

    void theToolkitKeepsTheConfiguration()
    {
        // Populating Qt's font database and drawing text go through fontconfig.
        QVERIFY(!QFontDatabase::families().isEmpty());
        QImage image(200, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawText(10, 30, QStringLiteral("Quillery"));
        painter.end();
        QVERIFY(!listedInThisProcess().contains(entry));
    }

    void otherProcessesStillSeeTheEntries()
    {
        QProcess list;
        list.start(QStringLiteral("fc-list"), {QStringLiteral("--format"), QStringLiteral("%{file}\n")});
        QVERIFY(list.waitForFinished(60000));
        const QStringList files = QString::fromLocal8Bit(list.readAllStandardOutput()).split(u'\n');
        QVERIFY(files.contains(entry));
    }
};

int main(int argc, char* argv[])
{
    // An entry as activation makes one, and a font of the user's own beside the folder.
    QDir().mkpath(entryFolder() + QStringLiteral("/0a"));
    QDir().mkpath(userFontDirectory() + QStringLiteral("/Mine"));
    entry = TestFonts::copyInto(TestFonts::dejaVuSerif(), entryFolder() + QStringLiteral("/0a"),
                                QStringLiteral("0123abcd-DejaVuSerif.ttf"));
    usersOwn = TestFonts::copyInto(TestFonts::cantarell(), userFontDirectory() + QStringLiteral("/Mine"),
                                   QStringLiteral("Cantarell.otf"));
    if (entry.isEmpty() || usersOwn.isEmpty())
        return 1;
    configured = ProcessFontconfig::rejectFontsBelow(entryFolder());
    QGuiApplication app(argc, argv);
    ProcessFontconfigTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "processfontconfigtest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/persistenceservice.h"

#include "platform/systemfiles.h"
#include "stdoutcapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The id is written in lower case here while the files are expected to hold it in upper case, so
// the exact-byte tests also show that saving writes the upper-case form and that loading compares
// ids by value, not by spelling.
const QUuid sourceId = QUuid::fromString(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
const QUuid collectionId = QUuid::fromString(u"0D3C52A4-6F0B-4B8E-9A61-2F3B7C1D9E05");

// The child run by readOnlyFolderKeepsOldFile: saves one source into the folder given
// and exits, so that the save happens under an unprivileged user.
constexpr char saveChildArgument[] = "--save-sources-into";

// A file that cannot be opened and an empty one both give an empty array. A test that must tell
// them apart has to ask QFile::exists as well.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The parent folder must already exist, since opening a file for writing does not create folders.
// A failed check in here is recorded against the running test but returns only from this helper,
// so the calling test goes on to its next line.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The same source serves the exact-byte test, the reader rows and the child process. A change to
// it must be repeated in the JSON literals that spell it out.
QList<FolderSource> oneSource()
{
    return {FolderSource{sourceId, QStringLiteral("/Users/me/Fonts"), QStringLiteral("Fonts")}};
}

// Names which list a data row is about, so that one test body can run against several files
// through save() and loadsEmpty().
enum class ListFile { Sources, Collections, ActivatedFonts, Comparison, SmartCollections };

} // namespace

// Lets QTest::addColumn and QFETCH carry the enum inside a QVariant. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ListFile)

class PersistenceServiceTest : public QObject
{
    Q_OBJECT

private:
    // Owns the folder that holds the storage, the preferences and the helper files of one test.
    // Resetting it deletes the folder with its contents.
    std::unique_ptr<QTemporaryDir> temp;
    // A path inside the temporary folder that init() only names. A test that writes a file there
    // before the service has made the folder must call mkpath first.
    QString storage;
    // Shared with the service, so a value a test sets here is what the service reads, and what the
    // service saves can be synced and checked from here.
    std::shared_ptr<QSettings> settings;
    // Built anew for each test. The full-disk and missing-folder tests replace it with one that
    // points at another folder and keep the same settings.
    std::unique_ptr<PersistenceService> service;

    QString stored(const QString& name) const { return storage + u'/' + name; }

    // Saving an empty list and loading, for the tests where the three files behave alike.
    void save(ListFile which) const
    {
        // There is no default branch, so a compiler can warn when an enumerator is added without a
        // case. Each branch writes an empty list, which callers expect to find on disk as the two
        // bytes "[]".
        switch (which) {
        case ListFile::Sources: service->saveSources({}); break;
        case ListFile::Collections: service->saveCollections({}); break;
        case ListFile::ActivatedFonts: service->saveActivatedFonts({}); break;
        case ListFile::Comparison: service->saveComparison({}); break;
        case ListFile::SmartCollections: service->saveSmartCollections({}); break;
        }
    }

    // Runs the real load, with its side effects: it may print a line, create the folder or keep a
    // copy of a broken file. Callers therefore start their output capture before calling it.
    bool loadsEmpty(ListFile which) const
    {
        switch (which) {
        case ListFile::Sources: return service->loadSources().isEmpty();
        case ListFile::Collections: return service->loadCollections().isEmpty();
        case ListFile::ActivatedFonts: return service->loadActivatedFonts().isEmpty();
        case ListFile::Comparison: return service->loadComparison().isEmpty();
        case ListFile::SmartCollections: return service->loadSmartCollections().isEmpty();
        }
        // Reached only if the argument holds none of the enumerators. The function must still
        // return a value on that path, and false makes the calling check fail.
        return false;
    }

private Q_SLOTS:
    // Must come before any service is built. Test mode points the standard data and configuration
    // locations at separate test folders, so the tests that use the default paths leave the user's
    // own files alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // QtTest calls this before each test function and again for every data row, so no row sees the
    // files of another.
    void init()
    {
        temp = std::make_unique<QTemporaryDir>();
        QVERIFY(temp->isValid());
        // The folder is deliberately absent at this point: the first-start test checks that the
        // service creates it.
        storage = temp->filePath(QStringLiteral("Quillery"));
        // An INI file in the temporary folder keeps the preferences apart from the user's and lets
        // a second QSettings open the same file by name.
        settings = std::make_shared<QSettings>(temp->filePath(QStringLiteral("prefs.ini")),
                                               QSettings::IniFormat);
        service = std::make_unique<PersistenceService>(storage, settings);
    }

    // Runs after a failed or skipped test too. The order matters: the service gives up its share
    // of the settings, then the settings go, writing any pending change while their folder still
    // exists, and only then is the folder deleted.
    void cleanup()
    {
        service.reset();
        settings.reset();
        temp.reset();
    }

    void firstStartCreatesTheFolderAndPrintsNothing()
    {
        // The capture starts before the first load, because a missing file is the normal state on
        // a first start and must not be reported.
        StdoutCapture capture;
        QVERIFY(service->loadActivatedFonts().isEmpty());
        QVERIFY(service->loadSources().isEmpty());
        QVERIFY(service->loadCollections().isEmpty());
        QVERIFY(QFileInfo(storage).isDir());
        QCOMPARE(service->collectionIconsPath(), storage + QStringLiteral("/CollectionIcons"));
        QVERIFY(QFileInfo(service->collectionIconsPath()).isDir());
        QCOMPARE(capture.lines(), QStringList());
        // Loading may create folders but no files: a list gets its file at the first save. Hidden
        // entries are included so that a leftover temporary file would show up.
        QCOMPARE(QDir(storage).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void standardLocationIsTheDataFolder()
    {
        // Passing no folder selects the standard one. Test mode, set in initTestCase(), applies to
        // the service and to the expected value alike, so both resolve to the same test location.
        const PersistenceService standard(std::nullopt, settings);
        const QString expected =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Quillery");
        QCOMPARE(standard.storageDirectory(), expected);
        QVERIFY(QFileInfo(expected).isDir());
    }

    void sourcesAreWrittenExactly()
    {
        service->saveSources(oneSource());
        // Pins the stored format byte for byte: no spaces, keys in the order id, path, name,
        // upper-case ids without braces, and slashes escaped as "\/". The path /Users/me/Fonts
        // therefore appears as \/Users\/me\/Fonts.
        QCOMPARE(readBytes(stored(QStringLiteral("sources.json"))),
                 QByteArray("[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\","
                            "\"path\":\"\\/Users\\/me\\/Fonts\",\"name\":\"Fonts\"}]"));
    }

    void collectionsAreWrittenExactly()
    {
        // With no icon the "iconPath" key is left out altogether rather than written as null. The
        // members are not in alphabetical order, which shows that their order is kept.
        const FontCollection plain{collectionId, QStringLiteral("Favorites"),
                                   {{QStringLiteral("/F/Sans"), true},
                                    {QStringLiteral("/F/A.otf"), false}},
                                   std::nullopt};
        // The counterpart with an icon and no members: "members" is still written, as an empty
        // array, and "iconPath" follows as the last key.
        const FontCollection withIcon{sourceId, QStringLiteral("Display"), {},
                                      QStringLiteral("/Icons/E621.png")};
        service->saveCollections({plain, withIcon});
        QCOMPARE(readBytes(stored(QStringLiteral("collections.json"))),
                 QByteArray("[{\"id\":\"0D3C52A4-6F0B-4B8E-9A61-2F3B7C1D9E05\",\"name\":\"Favorites\","
                            "\"members\":[{\"path\":\"\\/F\\/Sans\",\"isDirectory\":true},"
                            "{\"path\":\"\\/F\\/A.otf\",\"isDirectory\":false}]},"
                            "{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"name\":\"Display\","
                            "\"members\":[],\"iconPath\":\"\\/Icons\\/E621.png\"}]"));
    }

    void activatedFontsAreWrittenOnceEachInPathOrder()
    {
        // A set has no order of its own, so the writer must sort for the file to be reproducible:
        // /b/B.otf is listed first here, yet /a/A.ttf comes first in the file.
        service->saveActivatedFonts({QStringLiteral("/b/B.otf"), QStringLiteral("/a/A.ttf")});
        QCOMPARE(readBytes(stored(QStringLiteral("activated_fonts.json"))),
                 QByteArray("[\"\\/a\\/A.ttf\",\"\\/b\\/B.otf\"]"));
    }

    void textIsEscapedAndKeptAsUtf8()
    {
        const QString name = QStringLiteral("Quote\" back\\ tab\t nl\n bell\x07 Schrift ä 字 😀");
        service->saveSources({FolderSource{sourceId, QStringLiteral("/F"), name}});
        const QByteArray expected =
            QByteArray("[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"path\":\"\\/F\",\"name\":")
            + "\"Quote\\\" back\\\\ tab\\t nl\\n bell\\u0007 Schrift " + QStringLiteral("ä 字 😀").toUtf8()
            + "\"}]";
        QCOMPARE(readBytes(stored(QStringLiteral("sources.json"))), expected);
        // value(0) yields a default source if the list came back empty, so a failed load shows up
        // as a failed comparison instead of an out-of-range access.
        QCOMPARE(service->loadSources().value(0).name, name);
    }

    void emptyListWritesAnEmptyArray_data()
    {
        QTest::addColumn<ListFile>("which");
        QTest::addColumn<QString>("file");
        QTest::newRow("sources") << ListFile::Sources << "sources.json";
        QTest::newRow("collections") << ListFile::Collections << "collections.json";
        QTest::newRow("activated fonts") << ListFile::ActivatedFonts << "activated_fonts.json";
        QTest::newRow("smart collections") << ListFile::SmartCollections << "smart_collections.json";
    }
    // Saves and loads through the same row, so the file must hold exactly "[]" and then read back
    // without a message. An empty list is valid content, unlike an empty file, which the malformed
    // rows expect to be reported.
    void emptyListWritesAnEmptyArray()
    {
        QFETCH(ListFile, which);
        QFETCH(QString, file);
        StdoutCapture capture;
        save(which);
        QCOMPARE(readBytes(stored(file)), QByteArray("[]"));
        QVERIFY(loadsEmpty(which));
        QCOMPARE(capture.lines(), QStringList());
    }

    // Paths whose names are not UTF-8 come back as the same bytes; the files stay JSON
    // that any reader takes, and ordinary paths stay plain strings.
    void pathsThatAreNotUtf8RoundTrip()
    {
        // The byte E9 followed by a slash, and 83 with no lead byte before it, are not valid
        // UTF-8. The letter "e" is spelled \x65 because a plain "e" after \x83 would be taken as a
        // further hex digit of that escape.
        const QString odd = SystemFiles::decodePath("/Archive/Caf\xe9/\x83\x65.ttf");
        const QString plain = QStringLiteral("/Fonts/Café.ttf");
        service->saveSources({FolderSource{sourceId, odd, QStringLiteral("Caf\uFFFD")}});
        service->saveCollections({FontCollection{collectionId, QStringLiteral("C"), {{odd, false}, {plain, false}}, std::nullopt}});
        service->saveActivatedFonts({odd, plain});
        QCOMPARE(service->loadSources().first().path, odd);
        QCOMPARE(service->loadCollections().first().members.first().path, odd);
        QCOMPARE(service->loadActivatedFonts(), (QSet<QString>{odd, plain}));
        // Comparing decoded strings alone would not show that the name still leads to the same
        // file. Encoding the loaded path must give back the original bytes, E9 and 83 included.
        QCOMPARE(SystemFiles::encodePath(*service->loadActivatedFonts().constFind(odd)), QByteArray("/Archive/Caf\xe9/\x83\x65.ttf"));
        const QByteArray fonts = readBytes(stored(QStringLiteral("activated_fonts.json")));
        QVERIFY2(QJsonDocument::fromJson(fonts).isArray(), fonts.constData());
        // The ordinary path sits next to the odd one in the same file, yet must stay a plain
        // string, with é as its UTF-8 bytes C3 A9 and only the slashes escaped.
        QVERIFY2(fonts.contains("\"\\/Fonts\\/Caf\xc3\xa9.ttf\""), fonts.constData());
    }

    void listsRoundTrip()
    {
        // Holds the values a round trip could lose: an empty name, Cyrillic text with quotation
        // marks, and a leading U+FEFF, which a text decoder may drop as a byte order mark.
        const QList<FolderSource> sources{
            FolderSource{sourceId, QStringLiteral("/Users/me/Fonts"), QStringLiteral("Fonts")},
            FolderSource{collectionId, QStringLiteral("/mnt/Шрифты/«Neu»"), QStringLiteral("")},
            FolderSource{QUuid::fromString(u"7c9e6679-7425-40de-944b-e07fc1f90ae7"), QStringLiteral("/F"),
                         QStringLiteral("\uFEFFstarts with U+FEFF")}};
        // Zeta stands before Alpha, so sorting on save or load would be noticed. One collection
        // has no icon path and the other an empty one, and the comparison below keeps the two
        // states distinct.
        const QList<FontCollection> collections{
            FontCollection{collectionId, QStringLiteral("Zeta"), {}, std::nullopt},
            FontCollection{sourceId, QStringLiteral("Alpha \"1\""),
                           {{QStringLiteral("/F/b.ttf"), false}, {QStringLiteral("/F"), true}},
                           QStringLiteral("")}};
        QSet<QString> fonts;
        // Both %1 marks are replaced by the same number, so i = 7 gives "/F/Family
        // 7/Ünïcode\7.otf". Each path thus carries a backslash and letters outside ASCII through
        // the escaping.
        for (int i = 0; i < 300; ++i)
            fonts.insert(QStringLiteral("/F/Family %1/Ünïcode\\%1.otf").arg(i));
        fonts.insert(QStringLiteral("\uFEFF/starts with U+FEFF.otf"));
        service->saveSources(sources);
        service->saveCollections(collections);
        service->saveActivatedFonts(fonts);
        QCOMPARE(service->loadSources(), sources);
        QCOMPARE(service->loadCollections(), collections); // an empty icon path stays present
        QCOMPARE(service->loadActivatedFonts(), fonts);
    }

    void readersAcceptAnyValidForm_data()
    {
        QTest::addColumn<QByteArray>("sources");
        QTest::addColumn<QByteArray>("collections");
        QTest::addColumn<QByteArray>("fonts");
        // Also gives the icon path as null, which must load like a missing key. Both rows describe
        // the same data, so the test body needs only one set of expected values.
        QTest::newRow("other key order, spaces, lower-case ids, plain slashes")
            << QByteArray("[ {\"name\" : \"Fonts\",\n \"path\":\"/Users/me/Fonts\", "
                          "\"id\":\"e621e1f8-c36c-495a-93fc-0c247a3e6e5f\"} ]\n")
            << QByteArray("[{\"members\":[{\"isDirectory\":false,\"path\":\"/F/A.otf\"}],"
                          "\"iconPath\":null,\"name\":\"Mine\","
                          "\"id\":\"0d3c52a4-6f0b-4b8e-9a61-2f3b7c1d9e05\"}]")
            << QByteArray("\t[ \"/F/A.otf\" ,\r\n\"/F/B.otf\"]  ");
        QTest::newRow("unicode escapes and unknown keys")
            << QByteArray("[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"extra\":[1,{}],"
                          "\"path\":\"\\/Users\\/me\\/\\u0046onts\",\"name\":\"\\u0046onts\"}]")
            << QByteArray("[{\"id\":\"0D3C52A4-6F0B-4B8E-9A61-2F3B7C1D9E05\",\"name\":\"M\\u0069ne\","
                          "\"members\":[{\"path\":\"\\/F\\/A.otf\",\"isDirectory\":false,\"x\":1}]}]")
            << QByteArray("[\"\\/F\\/\\u0041.otf\",\"\\/F\\/B.otf\"]");
    }
    void readersAcceptAnyValidForm()
    {
        QFETCH(QByteArray, sources);
        QFETCH(QByteArray, collections);
        QFETCH(QByteArray, fonts);
        // Needed because nothing has been loaded or saved yet, so the storage folder does not
        // exist, and writeBytes() does not create it.
        QDir().mkpath(storage);
        writeBytes(stored(QStringLiteral("sources.json")), sources);
        writeBytes(stored(QStringLiteral("collections.json")), collections);
        writeBytes(stored(QStringLiteral("activated_fonts.json")), fonts);
        StdoutCapture capture;
        QCOMPARE(service->loadSources(), oneSource());
        const QList<FontCollection> loaded = service->loadCollections();
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded[0].id, collectionId);
        QCOMPARE(loaded[0].name, QStringLiteral("Mine"));
        QCOMPARE(loaded[0].members, (QList<CollectionMember>{{QStringLiteral("/F/A.otf"), false}}));
        QCOMPARE(loaded[0].iconPath, std::nullopt);
        QCOMPARE(service->loadActivatedFonts(),
                 (QSet<QString>{QStringLiteral("/F/A.otf"), QStringLiteral("/F/B.otf")}));
        // Another valid spelling of the data is not an error, so no line may be printed for it.
        QCOMPARE(capture.lines(), QStringList());
    }

    // Unlike the activated fonts, this list has a meaningful order: it is saved as given, B before
    // A, and must load the same way.
    void comparisonKeepsItsOrderAndDropsRepeats()
    {
        const QList<QString> paths{QStringLiteral("/F/B.otf"), QStringLiteral("/F/A.otf"), QStringLiteral("/F/C é.ttf")};
        service->saveComparison(paths);
        QCOMPARE(readBytes(stored(QStringLiteral("comparison.json"))),
                 QByteArray("[\"\\/F\\/B.otf\",\"\\/F\\/A.otf\",\"\\/F\\/C \xc3\xa9.ttf\"]"));
        QCOMPARE(service->loadComparison(), paths);
        // The third element is the first one spelled with escaped slashes. Repeats are recognised
        // after decoding and the earliest position wins, so B, A, B loads as B, A.
        writeBytes(stored(QStringLiteral("comparison.json")), "[\"/F/B.otf\", \"/F/A.otf\", \"\\/F\\/B.otf\"]");
        QCOMPARE(service->loadComparison(), (QList<QString>{QStringLiteral("/F/B.otf"), QStringLiteral("/F/A.otf")}));
    }

    void duplicateActivatedFontsCollapse()
    {
        QDir().mkpath(storage);
        // Four elements, but only two paths once "\/" is decoded to "/": A appears three times in
        // two spellings.
        writeBytes(stored(QStringLiteral("activated_fonts.json")),
                   "[\"\\/F\\/A.otf\",\"/F/A.otf\",\"\\/F\\/B.otf\",\"\\/F\\/A.otf\"]");
        QCOMPARE(service->loadActivatedFonts(),
                 (QSet<QString>{QStringLiteral("/F/A.otf"), QStringLiteral("/F/B.otf")}));
    }

    void malformedFileReadsAsEmptyAndIsKept_data()
    {
        QTest::addColumn<ListFile>("which");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("prefix");
        // Only the start of each line is fixed here, because the reason that follows differs from
        // row to row.
        const QString s = QStringLiteral("Failed to load sources: ");
        const QString c = QStringLiteral("Failed to load collections: ");
        const QString a = QStringLiteral("Failed to load activated fonts: ");
        const QString sf = QStringLiteral("sources.json");
        const QString cf = QStringLiteral("collections.json");
        const QString af = QStringLiteral("activated_fonts.json");
        // A fragment of an object, without braces, that the rows splice into their JSON. With a
        // valid id in place, the fault each row is about is the one that counts.
        const QByteArray id = "\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\"";
        const ListFile S = ListFile::Sources, C = ListFile::Collections,
                       A = ListFile::ActivatedFonts;
        // The only element is the bad one here, so leaving it out also gives an empty list. Files
        // in which good elements must survive are covered by badElementIsLeftOutAndTheRestKept().
        QTest::newRow("source name of the wrong type")
            << S << sf << "[{" + id + ",\"path\":\"\\/F\",\"name\":5}]" << s;
        QTest::newRow("source name null") << S << sf << "[{" + id + ",\"path\":\"\\/F\",\"name\":null}]" << s;
        QTest::newRow("malformed UUID")
            << S << sf << QByteArray("[{\"id\":\"E621E1F8-C36C-495A-93FC\",\"path\":\"\\/F\",\"name\":\"F\"}]") << s;
        // QUuid itself can parse and print ids in braces, but the stored format has none, so the
        // reader has to refuse this form.
        QTest::newRow("UUID in braces")
            << S << sf << QByteArray("[{\"id\":\"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}\",\"path\":\"\\/F\",\"name\":\"F\"}]") << s;
        QTest::newRow("UUID with a stray letter")
            << S << sf << QByteArray("[{\"id\":\"G621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"path\":\"\\/F\",\"name\":\"F\"}]") << s;
        QTest::newRow("sources not an array") << S << sf << "{" + id + "}" << s;
        QTest::newRow("truncated sources") << S << sf << "[{" + id + ",\"path\":\"\\/F" << s;
        QTest::newRow("invalid UTF-8 in sources")
            << S << sf << "[{" + id + ",\"path\":\"\\/F\xff\xfe\",\"name\":\"F\"}]" << s;
        // An empty file is not valid JSON and is reported like the other rows, but it holds
        // nothing worth keeping, so the test body expects no copy of it.
        QTest::newRow("empty file") << S << sf << QByteArray() << s;
        QTest::newRow("members not an array")
            << C << cf << "[{" + id + ",\"name\":\"C\",\"members\":{}}]" << c;
        QTest::newRow("collection without members") << C << cf << "[{" + id + ",\"name\":\"C\"}]" << c;
        QTest::newRow("icon path a number")
            << C << cf << "[{" + id + ",\"name\":\"C\",\"members\":[],\"iconPath\":3}]" << c;
        QTest::newRow("activated fonts an object") << A << af << QByteArray("{\"a\":\"\\/F\"}") << a;
        QTest::newRow("activated fonts nested") << A << af << QByteArray("[[\"\\/F\"]]") << a;
        QTest::newRow("truncated activated fonts") << A << af << QByteArray("[\"\\/F\\/A.otf\",") << a;
        QTest::newRow("trailing garbage") << A << af << QByteArray("[\"\\/F\\/A.otf\"] x") << a;
        // C3 announces a two-byte character, but 28 is an opening bracket and not a continuation
        // byte.
        QTest::newRow("invalid UTF-8 in activated fonts") << A << af << QByteArray("[\"\\/F\\/\xc3\x28.otf\"]") << a;
        // ED A0 80 would encode U+D800, half of a surrogate pair, which UTF-8 does not allow.
        QTest::newRow("encoded surrogate") << A << af << QByteArray("[\"\\/F\\/\xed\xa0\x80.otf\"]") << a;
        // JSON requires control characters inside a string to be escaped, so the raw byte 01 makes
        // the file invalid. The next row fails because JSON has no \x escape.
        QTest::newRow("raw control character") << A << af << QByteArray("[\"\\/F\\/\x01.otf\"]") << a;
        QTest::newRow("invalid escape") << A << af << QByteArray("[\"\\/F\\/\\x41.otf\"]") << a;
        // The first element is fine, and the list must still come back empty: for the comparison
        // one bad element costs the whole list. The activated fonts differ, where the same shape
        // of file keeps its good path.
        QTest::newRow("compared font a number")
            << ListFile::Comparison << QStringLiteral("comparison.json") << QByteArray("[\"\\/F\\/A.otf\",1]")
            << QStringLiteral("Failed to load comparison: ");
        const QString smartFile = QStringLiteral("smart_collections.json");
        const QString smartPrefix = QStringLiteral("Failed to load smart collections: ");
        QTest::newRow("smart collections not an array")
            << ListFile::SmartCollections << smartFile << "{" + id + ",\"name\":\"S\",\"query\":{}}" << smartPrefix;
        QTest::newRow("truncated smart collections")
            << ListFile::SmartCollections << smartFile << "[{" + id + ",\"name\":\"S\",\"query\":{\"text\":" << smartPrefix;
    }
    void malformedFileReadsAsEmptyAndIsKept()
    {
        QFETCH(ListFile, which);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, prefix);
        QDir().mkpath(storage);
        writeBytes(stored(file), bytes);
        {
            // The block limits the capture to the load, so whatever the later save prints is not
            // counted.
            StdoutCapture capture;
            QVERIFY(loadsEmpty(which));
            const QStringList lines = capture.lines();
            QCOMPARE(lines.size(), 1);
            // The length check makes sure that a reason follows the prefix.
            QVERIFY2(lines[0].startsWith(prefix) && lines[0].size() > prefix.size(),
                     qPrintable(lines[0]));
        }
        QCOMPARE(readBytes(stored(file)), bytes); // untouched until the next save
        const QString kept = stored(file + QStringLiteral(".unreadable"));
        if (bytes.isEmpty()) {
            QVERIFY(!QFile::exists(kept)); // nothing to recover
        } else {
            // The copy must hold the original bytes unchanged, valid UTF-8 or not, since it is
            // what remains of the user's data once a save has replaced the file.
            QCOMPARE(readBytes(kept), bytes);
            // The copy survives the save that replaces the broken file.
            save(which);
            QCOMPARE(readBytes(stored(file)), QByteArray("[]"));
            QCOMPARE(readBytes(kept), bytes);
        }
    }

    // A named pipe would hang the start (holding the single-instance lock), a link to
    // /dev/zero would fill memory: each reads as an empty list with one line, and the
    // next save replaces it.
    void storedFileThatIsNotARegularFile_data()
    {
        QTest::addColumn<ListFile>("which");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("sources as a named pipe") << ListFile::Sources << "sources.json" << "pipe" << "Failed to load sources: Not a regular file";
        QTest::newRow("collections as a link to /dev/zero") << ListFile::Collections << "collections.json" << "zero" << "Failed to load collections: Not a regular file";
        QTest::newRow("sources as a link to a named pipe") << ListFile::Sources << "sources.json" << "link to pipe" << "Failed to load sources: Not a regular file";
        // A folder gets a different reason from the pipes and devices. These rows give the whole
        // line, not just a prefix, and the test compares it exactly.
        QTest::newRow("activated fonts as a folder") << ListFile::ActivatedFonts << "activated_fonts.json" << "folder" << "Failed to load activated fonts: Is a directory";
        QTest::newRow("activated fonts as a named pipe") << ListFile::ActivatedFonts << "activated_fonts.json" << "pipe" << "Failed to load activated fonts: Not a regular file";
        QTest::newRow("smart collections as a named pipe") << ListFile::SmartCollections << "smart_collections.json" << "pipe" << "Failed to load smart collections: Not a regular file";
        QTest::newRow("smart collections as a link to /dev/zero") << ListFile::SmartCollections << "smart_collections.json" << "zero" << "Failed to load smart collections: Not a regular file";
    }
    void storedFileThatIsNotARegularFile()
    {
        QFETCH(ListFile, which);
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, prefix);
        QDir().mkpath(storage);
        // The POSIX calls below take bytes, so the path goes through Qt's own file name encoding
        // to name the same file that the service opens.
        const QByteArray path = QFile::encodeName(stored(file));
        // The pipe that a link points to lies outside the storage folder, so it can be examined
        // separately after the save.
        const QByteArray pipe = QFile::encodeName(temp->filePath(QStringLiteral("pipe")));
        if (kind == u"pipe")
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else if (kind == u"link to pipe")
            QVERIFY(::mkfifo(pipe.constData(), 0600) == 0 && ::symlink(pipe.constData(), path.constData()) == 0);
        else if (kind == u"zero")
            QCOMPARE(::symlink("/dev/zero", path.constData()), 0);
        else
            QVERIFY(QDir().mkdir(stored(file)));
        {
            StdoutCapture capture;
            QVERIFY(loadsEmpty(which));
            // The line carries no note about a kept copy, as there are no contents that could be
            // copied.
            QCOMPARE(capture.lines(), QStringList{prefix});
        }
        // A folder is never replaced by a save; nor is a device, whose link is checked by
        // the pipe's row without risking /dev/zero itself.
        if (kind == u"folder" || kind == u"zero")
            return;
        save(which);
        // If the save had written through to the pipe or left it in place, there would be no
        // regular file with these bytes to read here.
        QCOMPARE(readBytes(stored(file)), QByteArray("[]"));
        if (kind == u"link to pipe") {
            // The link was replaced, not the pipe it named.
            struct stat st {};
            // lstat looks at the entry itself instead of following a link, so it can tell a
            // replaced link from a pipe that was written through.
            QVERIFY(::lstat(pipe.constData(), &st) == 0 && S_ISFIFO(st.st_mode));
            QVERIFY(::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode));
        }
    }

    // The settings store reads its file as it is made: a named pipe there hung the start.
    void settingsFileThatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("link to a named pipe") << "link";
    }
    void settingsFileThatIsNotARegularFile()
    {
        QFETCH(QString, kind);
        // With test mode on, this is a test folder. It lies outside the temporary folder and
        // outlives the test, which is why the file is unlinked both before and after.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quillery");
        QVERIFY(QDir().mkpath(folder));
        const QByteArray file = QFile::encodeName(folder + QStringLiteral("/Quillery.conf"));
        const QByteArray pipe = QFile::encodeName(temp->filePath(QStringLiteral("pipe")));
        ::unlink(file.constData());
        if (kind == u"pipe")
            QCOMPARE(::mkfifo(file.constData(), 0600), 0);
        else
            QVERIFY(::mkfifo(pipe.constData(), 0600) == 0 && ::symlink(pipe.constData(), file.constData()) == 0);
        // Has to start before the service is built, because the settings file is read during
        // construction and the message may come then.
        StdoutCapture capture;
        {
            // No settings are passed, so the service opens its own store at the standard location.
            // The inner block destroys it before the checks, so that anything written at
            // destruction has happened by then.
            const PersistenceService standard(storage);
            QCOMPARE(standard.loadPreviewText(), PersistenceService::defaultPreviewText());
            standard.savePreviewSize(20);
        }
        // Exactly one line for construction, a load, a save and destruction together: the problem
        // is reported once, not at each access.
        QCOMPARE(capture.lines(), QStringList{QStringLiteral("Failed to load preferences: Not a regular file")});
        struct stat st {};
        // Either nothing is left at the path or a regular file stands there. What must not remain
        // is the pipe or a link to it.
        QVERIFY(::lstat(file.constData(), &st) != 0 || S_ISREG(st.st_mode));
        if (kind == u"link")
            QVERIFY(::lstat(pipe.constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        ::unlink(file.constData());
    }

    void oversizedFileIsMovedAsideNotRead()
    {
        QDir().mkpath(storage);
        const QString file = stored(QStringLiteral("sources.json"));
        // Sparse: 300 MB of size without the disk space.
        {
            // The block closes the file before the load. At 300 MB it is above the 256 MB limit
            // that the expected message names.
            QFile big(file);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(qint64(300) * 1024 * 1024));
        }
        StdoutCapture capture;
        QVERIFY(service->loadSources().isEmpty());
        QCOMPARE(capture.lines(), QStringList{QStringLiteral("Failed to load sources: Larger than 256 MB (it was moved to %1.unreadable)").arg(file)});
        // The full size under the new name together with the missing original shows a rename.
        // Malformed files are handled differently: they are copied and stay in place until the
        // next save.
        QCOMPARE(QFileInfo(file + QStringLiteral(".unreadable")).size(), qint64(300) * 1024 * 1024);
        QVERIFY(!QFile::exists(file));
    }

    void dataFilesAreTheOwnersOnly_data()
    {
        QTest::addColumn<ListFile>("which");
        QTest::addColumn<QString>("file");
        QTest::newRow("sources") << ListFile::Sources << "sources.json";
        QTest::newRow("collections") << ListFile::Collections << "collections.json";
        QTest::newRow("activated fonts") << ListFile::ActivatedFonts << "activated_fonts.json";
        QTest::newRow("smart collections") << ListFile::SmartCollections << "smart_collections.json";
    }
    void dataFilesAreTheOwnersOnly()
    {
        QFETCH(ListFile, which);
        QFETCH(QString, file);
        save(which);
        save(which); // also when replacing one
        // Equality, not a test of single bits, so any permission for the group or for others
        // fails. Qt reports the owner's rights and the current user's rights as separate flags,
        // and both are set because the test owns the file.
        QCOMPARE(QFileInfo(stored(file)).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }

    // One odd element costs that element, not the list: the rest is read, one line names
    // the first left out, and the file is kept aside before a save can lose it.
    void badElementIsLeftOutAndTheRestKept_data()
    {
        QTest::addColumn<ListFile>("which");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        const QByteArray id = "\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\"";
        // Elements are counted from 0, so the second source, which lacks a name, is reported as
        // element 1.
        QTest::newRow("a source without a name")
            << ListFile::Sources << "sources.json"
            << "[{" + id + ",\"path\":\"\\/F\",\"name\":\"F\"},{\"id\":\"0D3C52A4-6F0B-4B8E-9A61-2F3B7C1D9E05\",\"path\":\"\\/G\"}]"
            << "Failed to load sources: element 1 has no key \"name\"; it was left out";
        // Elements 0 and 2 are bad and the one between them is good. The line describes only the
        // first bad one and counts the rest, hence "it and 1 more".
        QTest::newRow("two bad sources")
            << ListFile::Sources << "sources.json"
            << "[3,{" + id + ",\"path\":\"\\/F\",\"name\":\"F\"},{\"id\":\"nope\",\"path\":\"\\/G\",\"name\":\"G\"}]"
            << "Failed to load sources: element 0 is not an object; it and 1 more were left out";
        // The damage is contained at the lowest level: only the member is dropped, and collection
        // C still loads with an empty member list.
        QTest::newRow("a member without isDirectory")
            << ListFile::Collections << "collections.json"
            << "[{" + id + ",\"name\":\"C\",\"members\":[{\"path\":\"\\/F\"}]}]"
            << "Failed to load collections: element 0, member 0 has no key \"isDirectory\"; it was left out";
        QTest::newRow("an activated font that is a number")
            << ListFile::ActivatedFonts << "activated_fonts.json" << QByteArray("[\"\\/F\\/A.otf\",7]")
            << "Failed to load activated fonts: element 1 is not a string; it was left out";
        QTest::newRow("a smart collection with an unknown licence status")
            << ListFile::SmartCollections << "smart_collections.json"
            << "[{" + id + ",\"name\":\"S\",\"query\":{\"text\":\"a\"}},"
               "{\"id\":\"0D3C52A4-6F0B-4B8E-9A61-2F3B7C1D9E05\",\"name\":\"T\",\"query\":{\"licenseStatuses\":[\"Licensed\"]}}]"
            << "Failed to load smart collections: element 1, query has \"licenseStatuses\" that holds an unknown status: \"Licensed\"; it was left out";
        // The number 55357 is D83D in hex, half of a surrogate pair and so no character on its
        // own, while 65 is a plain "A". That rejects the last element, the missing query rejects
        // the first, and the middle one stays.
        QTest::newRow("smart collections without a query and with a surrogate")
            << ListFile::SmartCollections << "smart_collections.json"
            << "[{\"id\":\"0D3C52A4-6F0B-4B8E-9A61-2F3B7C1D9E05\",\"name\":\"T\"},{" + id + ",\"name\":\"S\",\"query\":{\"text\":\"a\"}},"
               "{\"id\":\"7C9E6679-7425-40DE-944B-E07FC1F90AE7\",\"name\":\"U\",\"query\":{\"characters\":[65,55357]}}]"
            << "Failed to load smart collections: element 0 has no key \"query\"; it and 1 more were left out";
    }
    void badElementIsLeftOutAndTheRestKept()
    {
        QFETCH(ListFile, which);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        QDir().mkpath(storage);
        writeBytes(stored(file), bytes);
        StdoutCapture capture;
        // Each branch spells out the one good element that its rows contain, so a new row has to
        // leave the same element standing.
        switch (which) {
        case ListFile::Sources:
            QCOMPARE(service->loadSources(), (QList<FolderSource>{FolderSource{sourceId, QStringLiteral("/F"), QStringLiteral("F")}}));
            break;
        case ListFile::Collections: {
            const QList<FontCollection> collections = service->loadCollections();
            QCOMPARE(collections.size(), 1);
            QCOMPARE(collections[0].name, QStringLiteral("C"));
            QVERIFY(collections[0].members.isEmpty());
            break;
        }
        case ListFile::ActivatedFonts:
            QCOMPARE(service->loadActivatedFonts(), QSet<QString>{QStringLiteral("/F/A.otf")});
            break;
        case ListFile::SmartCollections: {
            const QList<SmartCollection> collections = service->loadSmartCollections();
            QCOMPARE(collections.size(), 1);
            QCOMPARE(collections[0].id, sourceId);
            QCOMPARE(collections[0].query.text, QStringLiteral("a"));
            break;
        }
        // Present so that the switch covers every enumerator. The comparison has no rows here
        // because a bad element empties its whole list.
        case ListFile::Comparison:
            QFAIL("no rows");
        }
        const QString kept = stored(file) + QStringLiteral(".unreadable");
        // The complete line is the row's text plus the place of the copy. The copy is made during
        // the load, before any save could write the shortened list over the file.
        QCOMPARE(capture.lines(), QStringList{line + QStringLiteral(" (its contents were kept in %1)").arg(kept)});
        QCOMPARE(readBytes(kept), bytes);
    }

    void repeatedIdsAreGivenNewOnes()
    {
        QDir().mkpath(storage);
        const QByteArray id = "\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\"";
        // Three sources share one id, the last in lower case. It must count as a repeat too, since
        // ids are compared as values and not as text.
        writeBytes(stored(QStringLiteral("sources.json")),
                   "[{" + id + ",\"path\":\"\\/A\",\"name\":\"A\"},{" + id + ",\"path\":\"\\/B\",\"name\":\"B\"},{\"id\":\"e621e1f8-c36c-495a-93fc-0c247a3e6e5f\",\"path\":\"\\/C\",\"name\":\"C\"}]");
        writeBytes(stored(QStringLiteral("collections.json")),
                   "[{" + id + ",\"name\":\"X\",\"members\":[]},{" + id + ",\"name\":\"Y\",\"members\":[]}]");
        writeBytes(stored(QStringLiteral("smart_collections.json")),
                   "[{" + id + ",\"name\":\"X\",\"query\":{}},{" + id + ",\"name\":\"Y\",\"query\":{\"italic\":true}}]");
        StdoutCapture capture;
        const QList<FolderSource> sources = service->loadSources();
        const QList<FontCollection> collections = service->loadCollections();
        const QList<SmartCollection> smart = service->loadSmartCollections();
        // One line per file, with the wording matched to the number: two later sources "were given
        // new ones", one later collection "was given a new one".
        QCOMPARE(capture.lines(),
                 (QStringList{QStringLiteral("Repeated ids in %1: 2 later sources were given new ones").arg(stored(QStringLiteral("sources.json"))),
                              QStringLiteral("Repeated ids in %1: 1 later collection was given a new one").arg(stored(QStringLiteral("collections.json"))),
                              QStringLiteral("Repeated ids in %1: 1 later smart collection was given a new one").arg(stored(QStringLiteral("smart_collections.json")))}));
        QCOMPARE(smart.size(), 2);
        QCOMPARE(smart[0].id, sourceId);
        QVERIFY(smart[1].id != sourceId);
        // Only the id is replaced; the rest of the later element, here its query, is kept.
        QCOMPARE(smart[1].query.italic, std::optional<bool>(true));
        QCOMPARE(sources.size(), 3);
        QCOMPARE(sources[0].id, sourceId);
        QCOMPARE(sources[0].path, QStringLiteral("/A"));
        // The new ids must differ from each other as well as from the original, or the list would
        // still contain a repeat.
        QVERIFY(sources[1].id != sourceId && sources[2].id != sourceId && sources[1].id != sources[2].id);
        QCOMPARE(collections[0].id, sourceId);
        QVERIFY(collections[1].id != sourceId);
        // The new ids were saved: the next start reads the same ones, quietly.
        StdoutCapture again;
        // New ids are random, so this equality holds only if the first load wrote them back to the
        // file.
        QCOMPARE(service->loadSources(), sources);
        QCOMPARE(service->loadCollections(), collections);
        QCOMPARE(service->loadSmartCollections(), smart);
        QCOMPARE(again.lines(), QStringList());
    }

    void storagePathWithALineBreakGivesOneLine()
    {
        // The kept copy's path is part of the line; a line break in it must not split it.
        const QString folder = temp->filePath(QStringLiteral("Data\nFolder"));
        // A service of its own on a folder whose name contains a line break. It shares the test's
        // settings, which play no part here.
        PersistenceService odd(folder, settings);
        QVERIFY(odd.loadSources().isEmpty()); // creates the folder
        writeBytes(folder + QStringLiteral("/sources.json"), "[{");
        StdoutCapture capture;
        QVERIFY(odd.loadSources().isEmpty());
        const QStringList lines = capture.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(QStringLiteral("Failed to load sources: ")), qPrintable(lines[0]));
        // The line break in "Data\nFolder" is printed as a space, so the path in the message reads
        // "Data Folder", although the folder on disk keeps its real name.
        QVERIFY2(lines[0].contains(temp->filePath(QStringLiteral("Data Folder/sources.json.unreadable"))),
                 qPrintable(lines[0]));
    }

    void keptCopiesAreNumberedAndNotRepeated()
    {
        QDir().mkpath(storage);
        const QString file = stored(QStringLiteral("sources.json"));
        // The plain ".unreadable" name is already taken by other contents, so the new copy must go
        // to ".unreadable.1" and leave the older one alone.
        writeBytes(file + QStringLiteral(".unreadable"), "an older copy");
        writeBytes(file, "[{");
        StdoutCapture capture;
        QVERIFY(service->loadSources().isEmpty());
        // Prints its line again, hence the two lines below, but makes no second copy, because the
        // same bytes have already been kept.
        QVERIFY(service->loadSources().isEmpty()); // a second start with the same file
        QCOMPARE(capture.lines().size(), 2);
        QVERIFY2(capture.lines()[0].contains(file + QStringLiteral(".unreadable.1")),
                 qPrintable(capture.lines()[0]));
        QCOMPARE(readBytes(file + QStringLiteral(".unreadable")), QByteArray("an older copy"));
        QCOMPARE(readBytes(file + QStringLiteral(".unreadable.1")), QByteArray("[{"));
        QVERIFY(!QFile::exists(file + QStringLiteral(".unreadable.2")));

        // Different broken bytes are new data to preserve, so this time the next free number, 2,
        // is used.
        writeBytes(file, "[{]");
        QVERIFY(service->loadSources().isEmpty());
        QCOMPARE(readBytes(file + QStringLiteral(".unreadable.2")), QByteArray("[{]"));
    }

    void iconIsStoredUnderTheCollectionId()
    {
        // The extension is in upper case on purpose: the stored name keeps it as it is, ".PNG" and
        // not ".png".
        const QString picked = temp->filePath(QStringLiteral("Logo.PNG"));
        writeBytes(picked, "png bytes");
        const QString icons = service->collectionIconsPath();
        // Belongs to another collection and must outlive every step below, which shows that
        // clearing old icons goes by the collection's id.
        const QString other = icons + QStringLiteral("/E621E1F8-C36C-495A-93FC-0C247A3E6E5F.png");
        writeBytes(other, "another collection's icon");
        StdoutCapture capture;

        const QString png = icons + QStringLiteral("/0D3C52A4-6F0B-4B8E-9A61-2F3B7C1D9E05.PNG");
        QCOMPARE(service->storeCollectionIcon(collectionId, picked), png);
        QCOMPARE(readBytes(png), QByteArray("png bytes"));
        // The icon is copied, not moved, so the user's own picture stays where it was.
        QVERIFY(QFile::exists(picked));

        const QString svgPicked = temp->filePath(QStringLiteral("mark.svg"));
        writeBytes(svgPicked, "<svg/>");
        const QString svg = icons + QStringLiteral("/0D3C52A4-6F0B-4B8E-9A61-2F3B7C1D9E05.svg");
        QCOMPARE(service->storeCollectionIcon(collectionId, svgPicked), svg);
        // The extension is part of the stored name, so a new type does not overwrite the old file.
        // It has to be removed, or the collection would end up with two icons.
        QVERIFY(!QFile::exists(png));
        QCOMPARE(readBytes(svg), QByteArray("<svg/>"));

        // Picking the stored icon itself keeps it.
        QCOMPARE(service->storeCollectionIcon(collectionId, svg), svg);
        QCOMPARE(readBytes(svg), QByteArray("<svg/>"));

        // No path means that the icon is removed. The result is empty as well, and the file is
        // deleted from the folder.
        QCOMPARE(service->storeCollectionIcon(collectionId, std::nullopt), std::nullopt);
        QVERIFY(!QFile::exists(svg));
        QCOMPARE(readBytes(other), QByteArray("another collection's icon"));
        QCOMPARE(QDir(icons).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(other).fileName()});
        QCOMPARE(capture.lines(), QStringList());
    }

    void iconStoreEdgeCases()
    {
        const QString icons = service->collectionIconsPath();
        const QString base = icons + QStringLiteral("/0D3C52A4-6F0B-4B8E-9A61-2F3B7C1D9E05");
        const QString bare = temp->filePath(QStringLiteral("icon"));
        writeBytes(bare, "bare");
        // An old file without any extension belongs to the collection too, so a search for the id
        // followed by a full stop would not find it.
        writeBytes(base, "an icon file without extension");
        writeBytes(base + QStringLiteral(".tiff"), "old");
        StdoutCapture capture;
        // Without an extension the name ends in the full stop; both old files go.
        QCOMPARE(service->storeCollectionIcon(collectionId, bare), base + u'.');
        QCOMPARE(readBytes(base + u'.'), QByteArray("bare"));
        QVERIFY(!QFile::exists(base));
        QVERIFY(!QFile::exists(base + QStringLiteral(".tiff")));
        // An empty path removes like no path.
        QCOMPARE(service->storeCollectionIcon(collectionId, QString()), std::nullopt);
        QVERIFY(!QFile::exists(base + u'.'));
        QCOMPARE(capture.lines(), QStringList());
    }

    void failedIconCopyPrintsOneLine()
    {
        const QString icons = service->collectionIconsPath();
        const QString old = icons + QStringLiteral("/0D3C52A4-6F0B-4B8E-9A61-2F3B7C1D9E05.png");
        writeBytes(old, "old");
        StdoutCapture capture;
        // The chosen picture does not exist, so the copy fails. The caller gets no path, which
        // agrees with the folder, where the old icon has gone too.
        QCOMPARE(service->storeCollectionIcon(collectionId, temp->filePath(QStringLiteral("gone.png"))),
                 std::nullopt);
        const QStringList lines = capture.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(QStringLiteral("Failed to copy collection icon: ")),
                 qPrintable(lines[0]));
        QVERIFY(!QFile::exists(old)); // the old icon goes first, as the caller expects
        QCOMPARE(QDir(icons).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void previewSize_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("expected");
        // An invalid QVariant stands for a key that was never set: the test body then skips
        // setValue. Zero, negative values and text that is no number fall back to the default of
        // 36 in the same way.
        QTest::newRow("absent") << QVariant() << 36.0;
        QTest::newRow("zero") << QVariant(0.0) << 36.0;
        QTest::newRow("negative") << QVariant(-4.0) << 36.0;
        QTest::newRow("not a number") << QVariant(QStringLiteral("large")) << 36.0;
        QTest::newRow("fraction") << QVariant(18.5) << 18.5;
        QTest::newRow("text of a number") << QVariant(QStringLiteral("72")) << 72.0;
    }
    void previewSize()
    {
        // This local variable hides the member function stored() for the rest of the test, so the
        // helper cannot be called by its short name here.
        QFETCH(QVariant, stored);
        QFETCH(double, expected);
        if (stored.isValid())
            settings->setValue(PersistenceService::previewSizeKey(), stored);
        QCOMPARE(service->loadPreviewSize(), expected);
    }

    void previewPreferencesAreStored()
    {
        QCOMPARE(service->loadPreviewText(),
                 QStringLiteral("The quick brown fox jumps over the lazy dog"));
        service->savePreviewSize(18);
        service->savePreviewText(QStringLiteral("Hamburgefonstiv"));
        // QSettings may hold changes in memory, so they are written out before a second store is
        // opened on the same file.
        settings->sync();
        QSettings reread(settings->fileName(), QSettings::IniFormat);
        // The keys are spelled out instead of taken from the service, so renaming one there fails
        // here. Users' stored preferences would otherwise be lost without notice.
        QCOMPARE(reread.value(QStringLiteral("quillery_preview_size")).toDouble(), 18.0);
        QCOMPARE(reread.value(QStringLiteral("quillery_preview_text")).toString(),
                 QStringLiteral("Hamburgefonstiv"));
        QCOMPARE(service->loadPreviewSize(), 18.0);
        QCOMPARE(service->loadPreviewText(), QStringLiteral("Hamburgefonstiv"));
    }

    void saveIntoMissingFolderPrintsOneLine_data()
    {
        QTest::addColumn<ListFile>("which");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("sources") << ListFile::Sources << "Failed to save sources: ";
        QTest::newRow("collections") << ListFile::Collections << "Failed to save collections: ";
        QTest::newRow("activated fonts")
            << ListFile::ActivatedFonts << "Failed to save activated fonts: ";
    }
    void saveIntoMissingFolderPrintsOneLine()
    {
        QFETCH(ListFile, which);
        QFETCH(QString, prefix);
        // The folder cannot be made: a file stands where its parent should be.
        writeBytes(temp->filePath(QStringLiteral("blocker")), "a file");
        // Replaces the service from init(). A folder cannot be created below a regular file, and
        // unlike missing permissions this stops root as well.
        service = std::make_unique<PersistenceService>(
            temp->filePath(QStringLiteral("blocker/Quillery")), settings);
        StdoutCapture capture;
        // A load that finds no folder is treated like a first start and stays quiet. Only the save
        // has something to lose, so it alone reports.
        QVERIFY(loadsEmpty(which)); // silently
        QCOMPARE(capture.lines(), QStringList());
        save(which);
        const QStringList lines = capture.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(prefix) && lines[0].size() > prefix.size(), qPrintable(lines[0]));
    }

    void readOnlyFolderKeepsOldFile()
    {
        QDir().mkpath(storage);
        const QString file = stored(QStringLiteral("sources.json"));
        writeBytes(file, "[]");
        // A QTemporaryDir is open to its owner only. The child runs as another user and must be
        // able to pass through this folder to reach the storage below it.
        QFile::setPermissions(temp->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                | QFile::ReadOther | QFile::ExeOther);
        // No write permission for anyone: the old file can be read, but no new file can be created
        // beside it.
        QFile::setPermissions(storage, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                           | QFile::ExeOther);
        QStringList lines;
        if (geteuid() != 0) {
            StdoutCapture capture;
            service->saveSources(oneSource());
            lines = capture.lines();
        } else {
            // Root writes anywhere, so the save runs in a child under the nobody user.
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (setpriv.isEmpty())
                QSKIP("setpriv is needed to save as an unprivileged user when running as root");
            QProcess child;
            // Starts this same program again with user and group 65534 and no supplementary
            // groups, so that the permissions for others apply to it. main() recognises the
            // argument and does nothing but the save.
            child.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                  QStringLiteral("--clear-groups"),
                                  QCoreApplication::applicationFilePath(),
                                  QString::fromLatin1(saveChildArgument), storage});
            QVERIFY(child.waitForFinished(60000));
            // By convention 126 means that a command was found but could not be run, and 127 that
            // it was not found. The child never reached the save then, so the test is skipped, not
            // failed.
            if (child.exitCode() == 126 || child.exitCode() == 127)
                QSKIP("the test program cannot be run as the nobody user here");
            QCOMPARE(child.exitCode(), 0);
            // The child's standard output takes the place of the capture used in the other branch,
            // split so that the same line checks serve both.
            lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        }
        // Write permission has to return before the temporary folder can be emptied and deleted in
        // cleanup().
        QFile::setPermissions(storage, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(QStringLiteral("Failed to save sources: ")), qPrintable(lines[0]));
        QCOMPARE(readBytes(file), QByteArray("[]"));
        // The old file must be the only entry, so a failed save leaves no temporary file behind.
        QCOMPARE(QDir(storage).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("sources.json")});
    }

    void fullDiskKeepsOldFile()
    {
        const QString disk = temp->filePath(QStringLiteral("disk"));
        QDir().mkpath(disk);
        // Mounting needs privileges that an ordinary user lacks, so the test is skipped where it
        // is refused. The size of 16k makes the disk easy to fill.
        if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=16k") != 0)
            QSKIP(qPrintable(QStringLiteral("a small tmpfs cannot be mounted here: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        // Releases the disk on every way out of the test, including a failed check. cleanup() runs
        // afterwards and could not delete the folder while something is mounted in it.
        const auto unmount = qScopeGuard([&] { ::umount(QFile::encodeName(disk).constData()); });
        service = std::make_unique<PersistenceService>(disk, settings);
        service->saveSources(oneSource());
        const QByteArray old = readBytes(disk + QStringLiteral("/sources.json"));
        QVERIFY(!old.isEmpty());

        QList<FolderSource> many;
        // Each entry takes at least 79 bytes as JSON, so a thousand need more than 79,000 bytes,
        // far beyond the 16,384 the disk holds. The save is certain to run out of room partway.
        for (int i = 0; i < 1000; ++i)
            many.append(FolderSource{QUuid::createUuid(), QStringLiteral("/F/%1").arg(i),
                                     QStringLiteral("Folder %1").arg(i)});
        StdoutCapture capture;
        service->saveSources(many);
        const QStringList lines = capture.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(QStringLiteral("Failed to save sources: ")), qPrintable(lines[0]));
        QCOMPARE(readBytes(disk + QStringLiteral("/sources.json")), old);
        // The old list must still load, not merely exist: the failed save may not have touched it.
        QCOMPARE(service->loadSources(), oneSource());
        QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("sources.json")});

        // A file small enough to sit in the write buffer, on a disk with no room left.
        QFile filler(disk + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(1024, 'x');
        // Each block is flushed at once, because a write into the buffer would succeed even on a
        // full disk. The loop ends when the disk takes no more.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        StdoutCapture smallCapture;
        // So little data fits into the buffer, and the lack of room may show only when it is
        // flushed or the file is closed. The save has to check those steps too, or it would put a
        // damaged file in place of the old one.
        service->saveSources({oneSource().first(), oneSource().first()});
        QCOMPARE(smallCapture.lines().size(), 1);
        QVERIFY2(smallCapture.lines()[0].startsWith(QStringLiteral("Failed to save sources: ")),
                 qPrintable(smallCapture.lines()[0]));
        QCOMPARE(readBytes(disk + QStringLiteral("/sources.json")), old);
    }
};

int main(int argc, char** argv)
{
    // Checked before QtTest sees the arguments, since it would reject this one as unknown. Any
    // other command line runs the tests as usual.
    if (argc == 3 && std::strcmp(argv[1], saveChildArgument) == 0) {
        // The child needs a settings object to build the service but must not leave preferences
        // anywhere, so the store is backed by /dev/null.
        const auto settings =
            std::make_shared<QSettings>(QStringLiteral("/dev/null"), QSettings::IniFormat);
        // A failed save shows only as a line on standard output, which the parent reads. The exit
        // code is 0 either way, so another code tells the parent that the child itself did not run
        // properly.
        PersistenceService(QString::fromLocal8Bit(argv[2]), settings).saveSources(oneSource());
        return 0;
    }
    QCoreApplication app(argc, argv);
    PersistenceServiceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "persistenceservicetest.moc"

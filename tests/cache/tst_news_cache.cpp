// The news cache against real files in temporary folders.

#include "Junction.h"
#include "WriteObstacles.h"

#include <NewsBound.h>
#include <NewsCache.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace
{

// Reads a whole file as raw bytes. When the file cannot be opened, the result is a bracketed error
// text, so a comparison with the expected bytes fails and prints the reason instead of matching an
// empty file.
QByteArray FileContent(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot open: " + file.errorString().toUtf8() + ">";
    return file.readAll();
}

// True only when the file opened and every byte of content was written; opening WriteOnly
// truncates a file that is already there.
bool PutFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Every entry of a folder, hidden ones included.
QStringList EntriesOf(const QString &folder)
{
    // Sorted by name so callers compare against alphabetical lists, and hidden and system entries
    // are listed too, so a leftover temporary or dot file beside the cache makes a comparison
    // fail.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The message of the NewsCacheError the step throws; empty when it throws none.
template <typename Step> QString FailureOf(Step step)
{
    // Only NewsCacheError is caught, so any other exception leaves the test function. A step that
    // throws nothing gives an empty string, which the callers read as "no failure".
    try {
        step();
    } catch (const cache::NewsCacheError &error) {
        // Shown in the log: it is the text the user would read.
        qInfo("%s", error.what());
        return QString::fromStdString(error.what());
    }
    return {};
}

// The text the cache file holds for news within the bound.
QString ReadBack(const cache::NewsCache &newsCache)
{
    // A missing result becomes the literal "<not read>", and the entry-replacement rows use that
    // literal as their expected value for entries the cache does not read.
    return newsCache.ReadNewsCache(NewsByteLimit).value_or(QStringLiteral("<not read>"));
}

// 5000 lines with quotes, commas, accents and CR LF. That makes 168,890 UTF-16 units, or 183,890
// bytes in UTF-8, because the three "é" on each line take two bytes each.
QString LongText()
{
    QString text;
    for (int line = 0; line < 5000; ++line)
        text += QStringLiteral("Ligne %1, \"citée\" : été, hiver\r\n").arg(line);
    return text;
}

} // namespace

class TestNewsCache : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // init runs before each test function and each data row, so every case starts in an empty
        // folder of its own. The reset here and in cleanup deletes the previous folder with
        // everything in it, since QTemporaryDir removes itself by default.
        root_.reset(new QTemporaryDir);
        QVERIFY(root_->isValid());
    }

    void cleanup() { root_.reset(); }

    // Each row gives the text passed to WriteNewsCache and the exact bytes the file must then
    // hold. That is the text in UTF-8 followed by one CR LF, which is added even when the text
    // already ends in CR LF; lone line feeds pass through unchanged.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("fileBytes");

        QTest::newRow("one line") << "abc" << QByteArray("abc\r\n");
        QTest::newRow("commas") << "a,b" << QByteArray("a,b\r\n");
        QTest::newRow("several lines") << "line1\r\nline2" << QByteArray("line1\r\nline2\r\n");
        QTest::newRow("ends in CR LF") << "abc\r\n" << QByteArray("abc\r\n\r\n");
        QTest::newRow("quotes") << "\"Nouvelle carte\", dit-il, \"demain\""
                                << QByteArray("\"Nouvelle carte\", dit-il, \"demain\"\r\n");
        QTest::newRow("empty") << "" << QByteArray("\r\n");
        QTest::newRow("offline text") << "Loading..\r\n" << QByteArray("Loading..\r\n\r\n");
        QTest::newRow("accent") << "Mise à jour: é"
                                << QByteArray("Mise \xC3\xA0 jour: \xC3\xA9\r\n");
        QTest::newRow("blanks around") << "  a , b  " << QByteArray("  a , b  \r\n");
        QTest::newRow("lone line feeds") << "a\nb\n" << QByteArray("a\nb\n\r\n");
        QTest::newRow("long") << LongText() << LongText().toUtf8() + "\r\n";
    }

    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, fileBytes);

        // The "launcher" folder does not exist yet, so EnsureLauncherFolder has to create it
        // before the first write, and the cache must report no file until then.
        const cache::NewsCache newsCache(root_->filePath("launcher"));
        newsCache.EnsureLauncherFolder();
        QVERIFY(!newsCache.NewsCacheExists());

        newsCache.WriteNewsCache(text);
        QVERIFY(newsCache.NewsCacheExists());
        QCOMPARE(FileContent(platform::PathText(newsCache.NewsCachePath())), fileBytes);
        // Reading drops exactly one trailing CR LF. So "abc\r\n", stored as "abc\r\n\r\n", comes
        // back with its own CR LF intact.
        QCOMPARE(ReadBack(newsCache), text);

        // Writing again replaces the file whole, with nothing left beside it.
        newsCache.WriteNewsCache(QStringLiteral("x"));
        QCOMPARE(ReadBack(newsCache), QStringLiteral("x"));
        QCOMPARE(EntriesOf(platform::PathText(newsCache.LauncherFolder())),
                 QStringList{"news.txt"});
    }

    // Rows give bytes written by other means and the text a read must give. Valid UTF-8 is decoded
    // as UTF-8 and the other rows as Windows-1252. One final CR LF is dropped, while a final lone
    // CR or LF stays.
    void readsFilesOfEarlierVersions_data()
    {
        QTest::addColumn<QByteArray>("fileBytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("0 bytes") << QByteArray() << "";
        QTest::newRow("Windows-1252 accents")
            << QByteArray("Mise \xE0 jour de l'\xE9t\xE9\r\n") << "Mise à jour de l'été";
        // The five bytes Windows-1252 leaves unassigned come back as the control characters of the
        // same value, such as U+0081, instead of failing the read.
        QTest::newRow("Windows-1252 0x80 to 0x9F")
            << QByteArray("\x80 \x85 \x92\x93\x94 \x96\x97 \x99 \x9F \x81\x8D\x8F\x90\x9D\r\n")
            << QString::fromUtf16(u"€ … ’“” –— ™ Ÿ \u0081\u008D\u008F\u0090\u009D");
        QTest::newRow("commas and lines")
            << QByteArray("Maintenance samedi, 14h\r\nRetour dimanche, 10h\r\n")
            << "Maintenance samedi, 14h\r\nRetour dimanche, 10h";
        QTest::newRow("quotes") << QByteArray("\"Nouvelle carte\", disponible\r\n")
                                << "\"Nouvelle carte\", disponible";
        QTest::newRow("quoted with commas, Windows-1252")
            << QByteArray("\"Caf\xE9, th\xE9\"\r\n") << "\"Café, thé\"";
        QTest::newRow("offline start") << QByteArray("Loading..\r\n\r\n") << "Loading..\r\n";
        QTest::newRow("line end only") << QByteArray("\r\n") << "";
        QTest::newRow("no final line end") << QByteArray("abc") << "abc";
        QTest::newRow("final lone line feed") << QByteArray("abc\n") << "abc\n";
        QTest::newRow("final lone carriage return") << QByteArray("abc\r") << "abc\r";
        // A UTF-8 lead byte whose continuation is missing sends the read to Windows-1252, so
        // "\xC3" comes back as "Ã" rather than being dropped or replaced.
        QTest::newRow("cut UTF-8 sequence") << QByteArray("caf\xC3\r\n") << "cafÃ";
        QTest::newRow("overlong UTF-8") << QByteArray("\xC0\xAF\r\n") << "À¯";
        // The explicit length of 5 keeps the NUL inside the byte array, and the read must keep it
        // too, giving three UTF-16 units.
        QTest::newRow("NUL byte") << QByteArray("a\0b\r\n", 5) << QString::fromUtf16(u"a\0b", 3);
    }

    void readsFilesOfEarlierVersions()
    {
        QFETCH(QByteArray, fileBytes);
        QFETCH(QString, text);

        // The cache is rooted at the temporary folder itself, which already exists, so the file
        // can be placed at NewsCachePath without EnsureLauncherFolder.
        const cache::NewsCache newsCache(root_->path());
        QVERIFY(PutFile(platform::PathText(newsCache.NewsCachePath()), fileBytes));
        QVERIFY(newsCache.NewsCacheExists());
        QCOMPARE(ReadBack(newsCache), text);
        // Reading changes nothing.
        QCOMPARE(FileContent(platform::PathText(newsCache.NewsCachePath())), fileBytes);
    }

    // News of at most n bytes has at most n UTF-16 units, each at most 3
    // bytes in the file: a file larger than that cannot be such news, and is
    // not read at all.
    void fileOverTheBoundIsNotRead_data()
    {
        QTest::addColumn<QByteArray>("fileBytes");
        QTest::addColumn<bool>("read");
        const QByteArray euro = "\xE2\x82\xAC";
        // 100 euro signs take 300 bytes, plus CR LF makes 302. With a bound of 100 this is the
        // largest file that is read, and the next row's 303 bytes is not read.
        QTest::newRow("largest news within the bound") << euro.repeated(100) + "\r\n" << true;
        QTest::newRow("one byte more") << euro.repeated(100) + "x\r\n" << false;
        QTest::newRow("far larger") << QByteArray(1 << 20, 'x') << false;
    }
    void fileOverTheBoundIsNotRead()
    {
        QFETCH(QByteArray, fileBytes);
        QFETCH(bool, read);

        const cache::NewsCache newsCache(root_->path());
        QVERIFY(PutFile(platform::PathText(newsCache.NewsCachePath()), fileBytes));
        // The bound here is 100 rather than NewsByteLimit, so the rows above can sit right at its
        // edge with small files.
        const std::optional<QString> text = newsCache.ReadNewsCache(100);
        QCOMPARE(text.has_value(), read);
        if (read)
            QCOMPARE(*text, QString(100, QChar(0x20AC)));
    }

    // A file with no size of its own that never ends (a device) is read only
    // to one byte past the bound, and is not news.
    void endlessFileIsNotRead()
    {
#ifdef _WIN32
        QSKIP("no /dev/zero");
#endif
        const cache::NewsCache newsCache(root_->path());
        // ReadNewsCache is called directly, without NewsCacheExists first, so the read itself has
        // to stop instead of running on forever.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"),
                            platform::PathText(newsCache.NewsCachePath())));
        QVERIFY(!newsCache.ReadNewsCache(100).has_value());
    }

    void createsTheFolderWithItsParents()
    {
        // Four levels below the temporary folder are missing, and EnsureLauncherFolder creates all
        // of them.
        const cache::NewsCache newsCache(
            root_->filePath("fresh/account/.cache/kestrelfen_launcher"));
        newsCache.EnsureLauncherFolder();
        QVERIFY(QFileInfo(platform::PathText(newsCache.LauncherFolder())).isDir());
        QVERIFY(!newsCache.NewsCacheExists());
        newsCache.WriteNewsCache(QStringLiteral("première"));
        QCOMPARE(ReadBack(newsCache), QStringLiteral("première"));
    }

    void leavesAnExistingFolderAlone()
    {
        const cache::NewsCache newsCache(root_->path());
        QVERIFY(PutFile(platform::PathText(newsCache.NewsCachePath()), "old\r\n"));
        QVERIFY(PutFile(root_->filePath("other.txt"), "other"));
        // The second call finds the folder already there and must neither fail nor disturb the
        // files already in it.
        newsCache.EnsureLauncherFolder();
        newsCache.EnsureLauncherFolder();
        QCOMPARE(EntriesOf(root_->path()), (QStringList{"news.txt", "other.txt"}));
        QCOMPARE(ReadBack(newsCache), QStringLiteral("old"));
    }

    void fileInPlaceOfTheFolder()
    {
        const QString folder = root_->filePath("kestrelfen_launcher");
        QVERIFY(PutFile(folder, "a file"));
        const cache::NewsCache newsCache(folder);

        // With a plain file at the folder's own path, EnsureLauncherFolder returns without
        // throwing and leaves the file untouched; the failure only shows when writing.
        newsCache.EnsureLauncherFolder();
        QVERIFY(QFileInfo(folder).isFile());
        QCOMPARE(FileContent(folder), QByteArray("a file"));
        QVERIFY(!newsCache.NewsCacheExists());

        const QString failure = FailureOf([&] { newsCache.WriteNewsCache("news"); });
        QVERIFY2(failure.contains(
                     QDir::toNativeSeparators(platform::PathText(newsCache.NewsCachePath()))),
                 qPrintable(failure));
        QVERIFY2(failure.contains("Not a directory"), qPrintable(failure));
        QCOMPARE(FileContent(folder), QByteArray("a file"));
        // The failed write leaves no temporary file or any other new entry in the parent folder.
        QCOMPARE(EntriesOf(root_->path()), QStringList{"kestrelfen_launcher"});
    }

    void folderCannotBeCreated()
    {
        QVERIFY(PutFile(root_->filePath("home"), "not a folder"));
        const cache::NewsCache newsCache(root_->filePath("home/.cache/kestrelfen_launcher"));

        // Here a file stands at a parent of the folder, so creating the folder fails and
        // EnsureLauncherFolder throws. In the previous test, where the folder path itself was a
        // file, it did not throw.
        const QString failure = FailureOf([&] { newsCache.EnsureLauncherFolder(); });
        QVERIFY2(failure.contains(
                     QDir::toNativeSeparators(platform::PathText(newsCache.LauncherFolder()))),
                 qPrintable(failure));
        QVERIFY2(failure.contains("Not a directory"), qPrintable(failure));
        QCOMPARE(FileContent(root_->filePath("home")), QByteArray("not a folder"));
    }

    void folderInPlaceOfTheFile()
    {
        const cache::NewsCache newsCache(root_->path());
        // A real folder named news.txt, with a file inside it, stands where the cache file
        // belongs.
        QVERIFY(QDir(root_->path()).mkpath("news.txt"));
        QVERIFY(PutFile(root_->filePath("news.txt/kept.txt"), "kept"));
        const QString path =
            QDir::toNativeSeparators(platform::PathText(newsCache.NewsCachePath()));

        // NewsCacheExists is false for a folder, but a read that is attempted anyway throws
        // instead of returning nothing.
        QVERIFY(!newsCache.NewsCacheExists());
        const QString readFailure = FailureOf([&] { ReadBack(newsCache); });
        QVERIFY2(readFailure.contains(path), qPrintable(readFailure));
        QVERIFY2(readFailure.contains("directory"), qPrintable(readFailure));

        const QString writeFailure = FailureOf([&] { newsCache.WriteNewsCache("news"); });
        QVERIFY2(writeFailure.contains(path), qPrintable(writeFailure));
        QVERIFY2(writeFailure.contains("directory"), qPrintable(writeFailure));

        // Neither failure removes the folder or its content to make room for the file.
        QVERIFY(QFileInfo(platform::PathText(newsCache.NewsCachePath())).isDir());
        QCOMPARE(FileContent(root_->filePath("news.txt/kept.txt")), QByteArray("kept"));
        QCOMPARE(EntriesOf(root_->path()), QStringList{"news.txt"});
    }

    // Rows name what occupies the cache path before the first write. Windows gets a junction where
    // other systems get a named pipe.
    void entryInPlaceOfTheFileIsReplacedNotWrittenThrough_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("readBack"); // what a start's read finds there first
        QTest::newRow("link to a file") << "link to a file"
                                        << "theirs";
        QTest::newRow("link to nothing") << "dangling link"
                                         << "<not read>";
        QTest::newRow("link to a folder") << "link to a folder"
                                          << "<not read>";
#ifdef _WIN32
        QTest::newRow("junction to a folder") << "junction"
                                              << "<not read>";
#else
        QTest::newRow("named pipe") << "pipe"
                                    << "<not read>";
#endif
    }

    void entryInPlaceOfTheFileIsReplacedNotWrittenThrough()
    {
        QFETCH(QString, entry);
        QFETCH(QString, readBack);
        const QString folder = root_->filePath("launcher");
        const QString elsewhere = root_->filePath("elsewhere");
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(elsewhere));
        const QString theirs = elsewhere + "/theirs.txt";
        QVERIFY(PutFile(theirs, "theirs\r\n"));
        const cache::NewsCache newsCache(folder);
        const QString path = platform::PathText(newsCache.NewsCachePath());
        // Each row builds its entry at the cache path, pointing into "elsewhere", which holds
        // theirs.txt.
        if (entry == "link to a file")
            QVERIFY(QFile::link(theirs, path));
        else if (entry == "dangling link")
            QVERIFY(QFile::link(elsewhere + "/missing.txt", path));
        else if (entry == "link to a folder")
            QVERIFY(QFile::link(elsewhere, path));
#ifdef _WIN32
        else if (entry == "junction")
            QVERIFY(MakeJunction(elsewhere, path));
#else
        else if (entry == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        // Read as a start reads it: only what is an ordinary file once links
        // are followed, so reading through a link is harmless and a pipe or
        // a folder is never opened.
        const QString found =
            newsCache.NewsCacheExists() ? ReadBack(newsCache) : QStringLiteral("<not read>");
        // Only the link to a file is an ordinary file once links are followed, so only that row
        // reads anything, and it gets "theirs" without its CR LF.
        QCOMPARE(found, readBack);

        newsCache.WriteNewsCache("news");

        const QFileInfo written(path);
        // The entry itself is now a regular file and no longer a link, so the write replaced the
        // link instead of writing to its target.
        QVERIFY(!written.isSymLink());
        QVERIFY(written.isFile());
        QCOMPARE(FileContent(path), QByteArray("news\r\n"));
        QCOMPARE(EntriesOf(folder), QStringList{"news.txt"});
        // What the entry led to is as it was.
        QCOMPARE(FileContent(theirs), QByteArray("theirs\r\n"));
        // "elsewhere" still holds only theirs.txt, so the dangling link's target, missing.txt, was
        // not created.
        QCOMPARE(EntriesOf(elsewhere), QStringList{"theirs.txt"});
    }

    // The junction row exists only on Windows, so other systems run just the symbolic link row.
    void linkInPlaceOfTheFolderIsReplacedNotWrittenThrough_data()
    {
        QTest::addColumn<bool>("junction");
        QTest::newRow("link") << false;
#ifdef _WIN32
        // The folder link any Windows user can make, without a privilege.
        QTest::newRow("junction") << true;
#endif
    }

    void linkInPlaceOfTheFolderIsReplacedNotWrittenThrough()
    {
        QFETCH(bool, junction);
        const QString folder = root_->filePath("launcher");
        const QString elsewhere = root_->filePath("elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(PutFile(elsewhere + "/news.txt", "theirs\r\n"));
        // Junctions and symbolic links are detected by different QFileInfo queries, so the check
        // follows the row being run.
        const auto isLink = [junction](const QString &path) {
            const QFileInfo entry(path);
            return junction ? entry.isJunction() : entry.isSymLink();
        };
        // Outside Windows the junction row is never added, so this branch stays empty there.
        if (junction) {
#ifdef _WIN32
            QVERIFY(MakeJunction(elsewhere, folder));
#endif
        } else {
            QVERIFY(QFile::link(elsewhere, folder));
        }
        const cache::NewsCache newsCache(folder);
        // EnsureLauncherFolder accepts the link as the folder. It stays a link, and reading goes
        // through it to the file in "elsewhere".
        newsCache.EnsureLauncherFolder();
        QVERIFY(isLink(folder));
        QCOMPARE(ReadBack(newsCache), "theirs");

        // Writing replaces the link itself with a real folder holding the new file, and the folder
        // the link pointed to is left as it was.
        newsCache.WriteNewsCache("news");

        QVERIFY(!isLink(folder));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(FileContent(platform::PathText(newsCache.NewsCachePath())),
                 QByteArray("news\r\n"));
        QCOMPARE(EntriesOf(folder), QStringList{"news.txt"});
        QCOMPARE(FileContent(elsewhere + "/news.txt"), QByteArray("theirs\r\n"));
        QCOMPARE(EntriesOf(elsewhere), QStringList{"news.txt"});
    }

    // Each row gives an obstacle and a piece of the system's error text that the failure message
    // must contain.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("obstacle");
        QTest::addColumn<QString>("reason");

        QTest::newRow("read-only file") << int(ReadOnly) << "not writable";
        QTest::newRow("file size limit reached part-way") << int(SizeLimit) << "File too large";
        QTest::newRow("full disk") << int(FullDisk) << "No space left on device";
    }

    void failedWriteKeepsTheOldFile()
    {
        QFETCH(int, obstacle);
        QFETCH(QString, reason);

        const QString folder = root_->filePath("kestrelfen_launcher");
        QVERIFY(QDir().mkpath(folder));
        // smallDisk lives until the end of the test, so for a full disk the folder stays on the
        // small file system throughout, and the retry at the end is skipped for that row.
        ObstacleOrReason smallDisk;
        if (obstacle == FullDisk) {
            // 65,536 bytes leaves room for the short old news, but not for the roughly 367,780
            // UTF-8 bytes of the new news.
            smallDisk = MountSmallFileSystem(folder, 64 * 1024);
            if (!smallDisk.obstacle)
                QSKIP(qPrintable(smallDisk.whyNot));
        }
        const cache::NewsCache newsCache(folder);
        // The old news, with a comma, quotes and two lines, is written before any obstacle is set
        // up on the file, and its bytes are kept for comparison after the failure.
        const QString oldNews = QStringLiteral("Anciennes nouvelles, \"gardées\"\r\nligne 2");
        newsCache.WriteNewsCache(oldNews);
        const QByteArray oldBytes = FileContent(platform::PathText(newsCache.NewsCachePath()));

        // Much more than any of the obstacles lets through.
        const QString newNews = LongText() + LongText();
        QString failure;
        {
            // block lives only inside this scope, so it is destroyed before the checks and the
            // retry. Its obstacle is false when set-up failed, and whyNot then gives the reason
            // for skipping.
            ObstacleOrReason block;
            if (obstacle == ReadOnly)
                block = MakeFileReadOnly(platform::PathText(newsCache.NewsCachePath()));
            else if (obstacle == SizeLimit)
                block = LimitFileSize(4096);
            // For FullDisk, block stays empty because that obstacle was set up earlier, so only
            // the other two rows can skip here.
            if (obstacle != FullDisk && !block.obstacle)
                QSKIP(qPrintable(block.whyNot));
            // The 4096-byte size limit lets the write start and stops it part-way, since the new
            // news is nearly 90 times larger than that.
            failure = FailureOf([&] { newsCache.WriteNewsCache(newNews); });
        }

        QVERIFY2(!failure.isEmpty(), "the write did not fail");
        QVERIFY2(failure.contains(
                     QDir::toNativeSeparators(platform::PathText(newsCache.NewsCachePath()))),
                 qPrintable(failure));
        QVERIFY2(failure.contains(reason), qPrintable(failure));
        // Both the old file's bytes and its decoded text are unchanged, and no partial or
        // temporary file is left beside it.
        QCOMPARE(FileContent(platform::PathText(newsCache.NewsCachePath())), oldBytes);
        QCOMPARE(ReadBack(newsCache), oldNews);
        QCOMPARE(EntriesOf(folder), QStringList{"news.txt"});

        // Once the obstacle is gone, the next write goes through.
        if (obstacle != FullDisk) {
            newsCache.WriteNewsCache(newNews);
            QCOMPARE(ReadBack(newsCache), newNews);
        }
    }

    // What the news site said identifies the cached news is kept beside it,
    // and stands for the cache only as long as the cache holds that news.
    void validatorsGoWithTheirNews()
    {
        const QString folder = root_->filePath("kestrelfen_launcher");
        const cache::NewsCache newsCache(folder);
        const QString cachePath = platform::PathText(newsCache.NewsCachePath());
        const cache::NewsValidators validators{"\"v1\"", "Sun, 13 Dec 2026 10:00:00 GMT"};
        QCOMPARE(newsCache.ReadValidators(NewsByteLimit), std::nullopt);

        // Passing validators to WriteNewsCache writes a second file, news.validators, next to
        // news.txt.
        newsCache.WriteNewsCache(QStringLiteral("Nouvelles"), validators);
        QCOMPARE(newsCache.ReadValidators(NewsByteLimit), std::optional(validators));
        // The cache file keeps its format.
        QCOMPARE(FileContent(cachePath), QByteArray("Nouvelles\r\n"));
        QCOMPARE(EntriesOf(folder), (QStringList{"news.txt", "news.validators"}));

        // The cache file changed since (another version of the launcher, a
        // hand): the validators no longer name its news.
        QVERIFY(PutFile(cachePath, "Autres nouvelles\r\n"));
        // The validators file carries a SHA-256 digest of the cache file's bytes, as the next test
        // builds it. Any change to news.txt therefore makes ReadValidators return nothing.
        QCOMPARE(newsCache.ReadValidators(NewsByteLimit), std::nullopt);

        // News that came without validators leaves none behind.
        newsCache.WriteNewsCache(QStringLiteral("Nouvelles"), validators);
        // A later write without validators removes the news.validators left by the write before
        // it.
        newsCache.WriteNewsCache(QStringLiteral("Sans version"));
        QCOMPARE(newsCache.ReadValidators(NewsByteLimit), std::nullopt);
        QCOMPARE(EntriesOf(folder), QStringList{"news.txt"});
    }

    // The accepted form starts with a "sha256" line holding the lowercase hex digest, followed by
    // an etag line, a last-modified line or both, in that order. Each line ends in a single line
    // feed.
    void validatorsFileIsReadOnlyAsWritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("read");

        // The digest covers the bytes as written, CR LF included, and toHex gives lowercase hex
        // digits.
        const QByteArray digest = cache::CacheDigest("Nouvelles\r\n").toHex();
        const QByteArray both =
            "sha256 " + digest + "\netag \"v1\"\nlast-modified Sun, 13 Dec 2026\n";
        QTest::newRow("as written") << both << true;
        QTest::newRow("etag only") << QByteArray("sha256 " + digest + "\netag \"v1\"\n") << true;
        QTest::newRow("date only")
            << QByteArray("sha256 " + digest + "\nlast-modified Sun, 13 Dec 2026\n") << true;
        QTest::newRow("no validator") << QByteArray("sha256 " + digest + "\n") << false;
        QTest::newRow("no digest") << QByteArray("etag \"v1\"\n") << false;
        QTest::newRow("digest in capitals")
            << QByteArray("sha256 " + digest.toUpper() + "\netag \"v1\"\n") << false;
        // 62 of the digest's 64 hex digits.
        QTest::newRow("digest cut short")
            << QByteArray("sha256 " + digest.left(62) + "\netag \"v1\"\n") << false;
        QTest::newRow("no last line feed") << both.chopped(1) << false;
        QTest::newRow("order swapped")
            << QByteArray("sha256 " + digest + "\nlast-modified d\netag \"v1\"\n") << false;
        QTest::newRow("twice") << QByteArray("sha256 " + digest + "\netag a\netag b\n") << false;
        QTest::newRow("unknown key") << QByteArray("sha256 " + digest + "\ncookie x\n") << false;
        QTest::newRow("carriage return")
            << QByteArray("sha256 " + digest + "\netag a\r\n") << false;
        // A 5000-byte etag is refused even though every other part of the file has the right form.
        QTest::newRow("too large")
            << QByteArray("sha256 " + digest + "\netag " + QByteArray(5000, 'a') + "\n") << false;
    }

    void validatorsFileIsReadOnlyAsWritten()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, read);
        // Decoding works on bytes alone, with no file or cache object involved.
        const std::optional<cache::ValidatorsRecord> record = cache::DecodeValidatorsFile(content);
        QCOMPARE(record.has_value(), read);
        // What is read is written back byte for byte.
        if (record)
            QCOMPARE(cache::EncodeValidatorsFile(*record), content);
    }

private:
    // Stored as int in the data rows and compared against these values inside the test.
    enum Obstacle { ReadOnly, SizeLimit, FullDisk };

    // Replaced in init and released in cleanup, so each test and each data row owns a fresh
    // folder.
    std::unique_ptr<QTemporaryDir> root_;
};

// A QCoreApplication, without a GUI, is enough for tests that only touch files.
QTEST_GUILESS_MAIN(TestNewsCache)
#include "tst_news_cache.moc"

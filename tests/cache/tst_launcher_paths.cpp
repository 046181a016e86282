// Where the launcher folder and the news cache file are, by the environment.

#include <ScopedEnvironment.h>

#include <LauncherPaths.h>
#include <NewsCache.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using testsupport::ScopedEnvironment;

namespace
{

// A folder removed with everything in it when the test ends.
struct RemovedWhenDone {
    std::filesystem::path path;
    ~RemovedWhenDone()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TestLauncherPaths : public QObject
{
    Q_OBJECT

private slots:
    void followsTheXdgRules_data()
    {
        // In the values, "<xdg>" stands for an absolute folder of the test.
        QTest::addColumn<std::optional<QByteArray>>("xdgCacheHome");
        QTest::addColumn<bool>("usesXdgFolder");

        QTest::newRow("unset") << std::optional<QByteArray>() << false;
        QTest::newRow("empty") << std::optional<QByteArray>("") << false;
        QTest::newRow("relative") << std::optional<QByteArray>("relative/cache") << false;
        QTest::newRow("dot relative") << std::optional<QByteArray>("./cache") << false;
        QTest::newRow("absolute") << std::optional<QByteArray>("<xdg>") << true;
        QTest::newRow("absolute, trailing slash") << std::optional<QByteArray>("<xdg>/") << true;
    }

    void followsTheXdgRules()
    {
        QFETCH(std::optional<QByteArray>, xdgCacheHome);
        QFETCH(bool, usesXdgFolder);
#ifdef _WIN32
        QSKIP("Windows uses the local application data folder, not the XDG rules");
#endif
        QTemporaryDir home;
        QTemporaryDir xdg;
        QVERIFY(home.isValid() && xdg.isValid());
        if (xdgCacheHome)
            xdgCacheHome->replace("<xdg>", QFile::encodeName(xdg.path()));
        const ScopedEnvironment homeVariable("HOME", QFile::encodeName(home.path()));
        const ScopedEnvironment xdgVariable("XDG_CACHE_HOME", xdgCacheHome);

        const QString cacheFolder = usesXdgFolder ? xdg.path() : home.filePath(".cache");
        const QString expectedFolder = cacheFolder + "/kestrelfen_launcher";
        const std::optional<platform::NativePath> folder = platform::LauncherFolder();
        QVERIFY(folder);
        QCOMPARE(platform::PathText(*folder), expectedFolder);

        // The cache uses the same place by default, and creates it with its
        // parents on a fresh account.
        const cache::NewsCache newsCache;
        QCOMPARE(platform::PathText(newsCache.LauncherFolder()), expectedFolder);
        QCOMPARE(platform::PathText(newsCache.NewsCachePath()), expectedFolder + "/news.txt");
        newsCache.EnsureLauncherFolder();
        QVERIFY(QFileInfo(expectedFolder).isDir());
    }

    // A home folder whose name is not text in the locale: a Latin-1 "é" under
    // a UTF-8 locale. The cache lives in that very folder, byte for byte, and
    // the next start finds it; nothing is made in a folder of a lookalike
    // name (U+FFFD for the odd byte).
    void keepsTheCacheInAHomeWhoseNameIsNotText()
    {
#ifdef _WIN32
        QSKIP("Windows names are UTF-16, always text");
#else
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QByteArray home = QFile::encodeName(root.path()) + "/ren\xe9";
        QVERIFY(QFile::decodeName(home) != root.path() + QStringLiteral("/ren\u00e9"));
        QCOMPARE(mkdir(home.constData(), 0700), 0);
        // Qt cannot name the folder, so it could not remove it either.
        const RemovedWhenDone homeFolder{home.toStdString()};
        const ScopedEnvironment homeVariable("HOME", home);
        const ScopedEnvironment xdgVariable("XDG_CACHE_HOME", std::nullopt);

        const cache::NewsCache firstStart;
        firstStart.EnsureLauncherFolder();
        firstStart.WriteNewsCache(QStringLiteral("Nouvelle carte"));

        struct stat file {
        };
        QCOMPARE(stat((home + "/.cache/kestrelfen_launcher/news.txt").constData(), &file), 0);
        QVERIFY(S_ISREG(file.st_mode));
        // The temporary folder holds the home folder and nothing else.
        std::vector<std::string> entries;
        for (const auto &entry :
             std::filesystem::directory_iterator(QFile::encodeName(root.path()).toStdString()))
            entries.push_back(entry.path().filename().native());
        QCOMPARE(entries, std::vector<std::string>{"ren\xe9"});

        const cache::NewsCache nextStart;
        QVERIFY(nextStart.NewsCacheExists());
        QCOMPARE(nextStart.ReadNewsCache(1024), std::optional<QString>("Nouvelle carte"));
#endif
    }

#ifndef _WIN32
    void userCacheFolder_data()
    {
        QTest::addColumn<QByteArray>("xdgCacheHome");
        QTest::addColumn<QByteArray>("homeFolder");
        QTest::addColumn<std::optional<QByteArray>>("expected");

        using Folder = std::optional<QByteArray>;
        QTest::newRow("empty") << QByteArray() << QByteArray("/home/ana")
                               << Folder("/home/ana/.cache");
        QTest::newRow("relative") << QByteArray("cache") << QByteArray("/home/ana")
                                  << Folder("/home/ana/.cache");
        QTest::newRow("absolute") << QByteArray("/var/cache/ana") << QByteArray("/home/ana")
                                  << Folder("/var/cache/ana");
        QTest::newRow("absolute, untidy") << QByteArray("/var//cache/./ana/")
                                          << QByteArray("/home/ana") << Folder("/var/cache/ana");
        QTest::newRow("home with trailing slash")
            << QByteArray() << QByteArray("/home/ana/") << Folder("/home/ana/.cache");
        QTest::newRow("home is the root") << QByteArray() << QByteArray("/") << Folder("/.cache");
        // Bytes that are not UTF-8 stay exactly as they are.
        QTest::newRow("Latin-1 home")
            << QByteArray() << QByteArray("/home/ren\xe9") << Folder("/home/ren\xe9/.cache");
        QTest::newRow("Latin-1 XDG folder")
            << QByteArray("/srv/caf\xe9") << QByteArray("/home/ana") << Folder("/srv/caf\xe9");
        // A relative folder would depend on where the launcher was started.
        QTest::newRow("no absolute folder")
            << QByteArray("cache") << QByteArray("home/ana") << Folder();
        QTest::newRow("nothing at all") << QByteArray() << QByteArray() << Folder();
    }

    void userCacheFolder()
    {
        QFETCH(QByteArray, xdgCacheHome);
        QFETCH(QByteArray, homeFolder);
        QFETCH(std::optional<QByteArray>, expected);
        const std::optional<platform::NativePath> folder =
            platform::UserCacheFolder(xdgCacheHome, homeFolder);
        QCOMPARE(folder.has_value(), expected.has_value());
        if (folder)
            QCOMPARE(QByteArray::fromStdString(folder->native()), *expected);
    }
#endif

    // A cache without a folder fails every operation with its own error,
    // and says no file is there.
    void aCacheWithoutAFolderIsOff()
    {
        const cache::NewsCache newsCache{std::optional<platform::NativePath>()};
        QVERIFY(!newsCache.HasFolder());
        QVERIFY(!newsCache.NewsCacheExists());
        QVERIFY_THROWS_EXCEPTION(cache::NewsCacheError, newsCache.EnsureLauncherFolder());
        QVERIFY_THROWS_EXCEPTION(cache::NewsCacheError, newsCache.WriteNewsCache("news"));
        QVERIFY_THROWS_EXCEPTION(cache::NewsCacheError, newsCache.ReadNewsCache(1024));
    }

    void newsCachePathIn()
    {
        QCOMPARE(
            platform::PathText(platform::NewsCachePathIn(platform::NativePathOf("/some/folder"))),
            QDir::toNativeSeparators("/some/folder/news.txt"));
    }
};

QTEST_GUILESS_MAIN(TestLauncherPaths)
#include "tst_launcher_paths.moc"

// Where the launcher folder and the news cache file are, by the environment.

#include <ScopedEnvironment.h>

#include <LauncherPaths.h>
#include <NewsCache.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using testsupport::ScopedEnvironment;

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
        QCOMPARE(platform::LauncherFolder(), expectedFolder);

        // The cache uses the same place by default, and creates it with its
        // parents on a fresh account.
        const cache::NewsCache newsCache;
        QCOMPARE(newsCache.LauncherFolder(), expectedFolder);
        QCOMPARE(newsCache.NewsCachePath(), expectedFolder + "/news.txt");
        newsCache.EnsureLauncherFolder();
        QVERIFY(QFileInfo(expectedFolder).isDir());
    }

    void userCacheFolder_data()
    {
        QTest::addColumn<QString>("xdgCacheHome");
        QTest::addColumn<QString>("homeFolder");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty") << ""
                               << "/home/ana"
                               << "/home/ana/.cache";
        QTest::newRow("relative") << "cache"
                                  << "/home/ana"
                                  << "/home/ana/.cache";
        QTest::newRow("absolute") << "/var/cache/ana"
                                  << "/home/ana"
                                  << "/var/cache/ana";
        QTest::newRow("absolute, untidy") << "/var//cache/ana/"
                                          << "/home/ana"
                                          << "/var/cache/ana";
        QTest::newRow("home with trailing slash") << ""
                                                  << "/home/ana/"
                                                  << "/home/ana/.cache";
    }

    void userCacheFolder()
    {
        QFETCH(QString, xdgCacheHome);
        QFETCH(QString, homeFolder);
        QFETCH(QString, expected);
        QCOMPARE(platform::UserCacheFolder(xdgCacheHome, homeFolder), expected);
    }

    void newsCachePathIn()
    {
        QCOMPARE(platform::NewsCachePathIn(QDir::fromNativeSeparators("/some/folder")),
                 QDir::toNativeSeparators("/some/folder/news.txt"));
    }
};

QTEST_GUILESS_MAIN(TestLauncherPaths)
#include "tst_launcher_paths.moc"

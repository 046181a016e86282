// Validators taken from response header lines, and sent back: a value that
// could end the request line it goes back in, or any other odd value, is
// never kept.

#include <HttpValidators.h>

#include <QTest>

#include <optional>
#include <string>

Q_DECLARE_METATYPE(std::optional<std::string>)

class HttpValidatorsTest : public QObject
{
    Q_OBJECT

private slots:
    void valueOfTheNamedHeaderOnly_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<std::optional<std::string>>("value");
        using Value = std::optional<std::string>;

        QTest::newRow("etag") << QByteArray("ETag: \"v1\"\r\n") << Value("\"v1\"");
        QTest::newRow("any case, no blank") << QByteArray("etag:\"v1\"\r\n") << Value("\"v1\"");
        QTest::newRow("weak, blanks around")
            << QByteArray("ETag: \t W/\"v1\" \t\r\n") << Value("W/\"v1\"");
        QTest::newRow("another header") << QByteArray("ETagged: \"v1\"\r\n") << Value();
        QTest::newRow("no colon") << QByteArray("ETag \"v1\"\r\n") << Value();
        QTest::newRow("empty") << QByteArray("ETag: \r\n") << Value();
        QTest::newRow("control byte inside") << QByteArray("ETag: \"v\x01\"\r\n") << Value();
        QTest::newRow("line feed inside") << QByteArray("ETag: \"a\nHost: x\"\r\n") << Value();
        QTest::newRow("at the length bound")
            << QByteArray("ETag: " + QByteArray(int(platform::MaxValidatorBytes), 'a') + "\r\n")
            << Value(std::string(platform::MaxValidatorBytes, 'a'));
        QTest::newRow("past the length bound")
            << QByteArray("ETag: " + QByteArray(int(platform::MaxValidatorBytes) + 1, 'a') + "\r\n")
            << Value();
    }

    void valueOfTheNamedHeaderOnly()
    {
        QFETCH(QByteArray, line);
        QFETCH(std::optional<std::string>, value);
        QCOMPARE(platform::validatorOfHeaderLine(line.toStdString(), "etag"), value);
    }

    void conditionsNameWhatIsKnown()
    {
        using Lines = std::vector<std::string>;
        QCOMPARE(platform::conditionalHeaders({}), Lines{});
        QCOMPARE(platform::conditionalHeaders({"\"v1\"", ""}), Lines{"If-None-Match: \"v1\""});
        QCOMPARE(platform::conditionalHeaders({"", "Sun, 13 Dec 2026 10:00:00 GMT"}),
                 Lines{"If-Modified-Since: Sun, 13 Dec 2026 10:00:00 GMT"});
        QCOMPARE(
            platform::conditionalHeaders({"\"v1\"", "Sun, 13 Dec 2026 10:00:00 GMT"}),
            (Lines{"If-None-Match: \"v1\"", "If-Modified-Since: Sun, 13 Dec 2026 10:00:00 GMT"}));
        // A value that would add a header line of its own is never sent.
        QCOMPARE(platform::conditionalHeaders({"\"v1\"\r\nCookie: x", ""}), Lines{});
    }
};

QTEST_GUILESS_MAIN(HttpValidatorsTest)
#include "tst_http_validators.moc"

// The proxy question asked on a thread of its own: the asker waits until its
// own limit and no longer, and a question that never ends holds nothing of
// the asker's.

#include <ProxyLookup.h>

#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace
{

// Holds every question asked through it until released.
class Gate
{
public:
    void release()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void pass()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

} // namespace

class ProxyLookupTest : public QObject
{
    Q_OBJECT

private slots:
    void answerInTimeIsTaken()
    {
        const platform::ProxyLookup lookup("http://probe.test/", [](const std::string &url) {
            return platform::ProxySetting{"http://proxy.test:3128/" + url.substr(7, 5), {}, {}};
        });
        const auto answer = lookup.answerBy(Clock::now() + 10s);
        QVERIFY(answer);
        QCOMPARE(QString::fromStdString(answer->address),
                 QStringLiteral("http://proxy.test:3128/probe"));
        QTRY_VERIFY(!lookup.running());
    }

    void stuckQuestionIsLeftAtTheLimit()
    {
        const auto gate = std::make_shared<Gate>();
        std::optional<platform::ProxyLookup> lookup;
        lookup.emplace("http://probe.test/", [gate](const std::string &) {
            gate->pass();
            return platform::ProxySetting{"http://late.test:3128", {}, {}};
        });
        const auto asked = Clock::now();
        QVERIFY(!lookup->answerBy(asked + 300ms));
        const auto waited = Clock::now() - asked;
        QVERIFY(waited >= 300ms);
        QVERIFY2(waited < 3s, "the wait ends at the limit, not with the question");
        QVERIFY(lookup->running());
        // The asker goes; the question's thread outlives it and still ends.
        const platform::ProxyLookup watcher = *lookup;
        lookup.reset();
        gate->release();
        QTRY_VERIFY(!watcher.running());
    }

    void questionWithoutAnswerGivesNone()
    {
        const platform::ProxyLookup lookup(
            "http://probe.test/",
            [](const std::string &) -> std::optional<platform::ProxySetting> { return {}; });
        QVERIFY(!lookup.answerBy(Clock::now() + 10s));
        QVERIFY(!lookup.running());
    }

    void questionThatThrowsGivesNoAnswer()
    {
        const platform::ProxyLookup lookup("http://probe.test/",
                                           [](const std::string &) -> platform::ProxySetting {
                                               throw std::runtime_error("no settings");
                                           });
        QVERIFY(!lookup.answerBy(Clock::now() + 10s));
        QVERIFY(!lookup.running());
    }
};

QTEST_GUILESS_MAIN(ProxyLookupTest)
#include "tst_proxy_lookup.moc"

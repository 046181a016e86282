// The load that open launchers put on the game server and on the
// community's site, in simulated time: the launchers' own poll rhythm
// (PollInterval: 30 s ± 20 %) and, for the direct polls, each poll's real
// conversation (ServerQueryExchange) with a simulated game server that
// answers at once, so that the packets counted are the ones the launcher's
// code sends: the facts twice at a launcher's first poll (without, then with
// the challenge), once a poll after that, and the player list besides while
// it is on screen. No socket, no clock: the figures depend on the code and
// the model below, not on this machine.
//
// Model: every window is shown the whole time (hidden windows do not poll:
// this is the most load); launchers open at random times over the first
// 5 minutes and stay open; 5 % have the Status tab's player list open; the
// game server always answers (its rate limit not modelled). Published mode:
// one publisher asks the game server every 15 s (facts and players); the
// site's document changes every 60 s; a launcher's request names the last
// version it got, and is answered 304 if the document has not changed since.
//
//     poll_load_bench [seconds]     (default 600 simulated seconds)

#include "GameServerPackets.h"
#include "PollInterval.h"
#include "ServerQueryExchange.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <queue>
#include <random>
#include <vector>

using namespace std::chrono_literals;
using serverquery::Asked;
using serverquery::ServerQueryExchange;

namespace
{

constexpr quint32 ServerChallenge = 0x5EED1234;
constexpr int PlayersOnServer = 24;
constexpr double PlayerListShare = 0.05;
constexpr double OpeningSpreadSeconds = 300;
constexpr double PublisherPeriodSeconds = 15;
constexpr double DocumentChangeSeconds = 60;
// What the site sends: headers, and the document of about 300 bytes and 40
// a player.
constexpr double HeaderBytes = 200;
constexpr double DocumentBytes = 300 + 40 * PlayersOnServer;

// A game server that answers at once, as a current one does: a challenge to
// a request without the right one, the reply to a request with it.
class SimulatedGameServer
{
public:
    SimulatedGameServer()
    {
        testsupport::InfoFacts facts;
        facts.players = PlayersOnServer;
        facts.maxPlayers = 32;
        m_info = testsupport::infoReply(facts);
        QList<testsupport::PlayerFacts> players;
        for (int i = 0; i < PlayersOnServer; ++i)
            players.push_back({"joueur " + QByteArray::number(i), i, 60.0f * float(i)});
        m_players = testsupport::playersReply(players);
        m_challenge = testsupport::challengeReply(ServerChallenge);
    }

    QByteArray answer(const QByteArray &request) const
    {
        const QByteArray challenge = testsupport::PacketBytes().u32(ServerChallenge).bytes();
        if (!request.endsWith(challenge))
            return m_challenge;
        return request.size() > 4 && request[4] == 'U' ? m_players : m_info;
    }

private:
    QByteArray m_info;
    QByteArray m_players;
    QByteArray m_challenge;
};

// One whole query through the launcher's own conversation: the packets it
// sends the game server, and the challenge it keeps for the next.
int queryPackets(const SimulatedGameServer &server, Asked asked, std::optional<quint32> &challenge)
{
    ServerQueryExchange exchange(asked, challenge);
    QByteArray request = exchange.start();
    int sent = 0;
    while (!request.isEmpty() && sent < serverquery::MaxRequestsPerQuery + 1) {
        ++sent;
        const ServerQueryExchange::Step step = exchange.receive(server.answer(request));
        if (step.outcome)
            break;
        request = step.send;
    }
    challenge = exchange.challenge();
    return sent;
}

// Counts per simulated second.
struct Series {
    explicit Series(int seconds) : perSecond(std::size_t(seconds), 0) {}
    void add(double at, double count)
    {
        const auto second = std::size_t(at);
        if (second < perSecond.size())
            perSecond[second] += count;
    }
    double mean(int from, int to) const
    {
        double sum = 0;
        for (int s = from; s < to; ++s)
            sum += perSecond[std::size_t(s)];
        return sum / (to - from);
    }
    double worstWindow(int width) const
    {
        double worst = 0;
        double sum = 0;
        for (std::size_t s = 0; s < perSecond.size(); ++s) {
            sum += perSecond[s];
            if (s >= std::size_t(width))
                sum -= perSecond[s - std::size_t(width)];
            if (s + 1 >= std::size_t(width))
                worst = std::max(worst, sum / width);
        }
        return worst;
    }
    std::vector<double> perSecond;
};

struct Figures {
    Series gamePackets;
    Series webRequests;
    Series notModified;
    Series webBytes;
    Series publisherPackets;
    explicit Figures(int seconds)
        : gamePackets(seconds), webRequests(seconds), notModified(seconds), webBytes(seconds),
          publisherPackets(seconds)
    {
    }
};

struct Launcher {
    PollInterval interval;
    bool playerListOpen = false;
    std::optional<quint32> challenge;
    // The version of the document last received (its change count).
    std::optional<long> heldVersion;
};

Figures simulate(int count, int seconds, unsigned seed)
{
    std::mt19937_64 random(seed);
    auto draw = [&random](qint64 lowest, qint64 highest) {
        return std::uniform_int_distribution<qint64>(lowest, highest)(random);
    };
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const SimulatedGameServer server;
    Figures figures(seconds);

    std::vector<Launcher> launchers;
    launchers.reserve(std::size_t(count));
    using Event = std::pair<double, int>; // when, which launcher
    std::priority_queue<Event, std::vector<Event>, std::greater<>> due;
    for (int i = 0; i < count; ++i) {
        launchers.push_back({PollInterval(draw), unit(random) < PlayerListShare, {}, {}});
        // The first poll right after the window's first frame.
        due.push({unit(random) * OpeningSpreadSeconds, i});
    }
    while (!due.empty() && due.top().first < seconds) {
        const auto [at, which] = due.top();
        due.pop();
        Launcher &launcher = launchers[std::size_t(which)];
        // Direct mode: the packets this poll sends the game server.
        figures.gamePackets.add(
            at,
            queryPackets(server, launcher.playerListOpen ? Asked::FactsAndPlayers : Asked::Facts,
                         launcher.challenge));
        // Published mode: the same poll, as a request to the site.
        const long version = long(at / DocumentChangeSeconds);
        figures.webRequests.add(at, 1);
        if (launcher.heldVersion == version) {
            figures.notModified.add(at, 1);
            figures.webBytes.add(at, HeaderBytes);
        } else {
            figures.webBytes.add(at, HeaderBytes + DocumentBytes);
            launcher.heldVersion = version;
        }
        const double next = at + double(launcher.interval.answered().count()) / 1000.0;
        due.push({next, which});
    }
    // The publisher: facts and players every 15 s.
    std::optional<quint32> publisherChallenge;
    for (double at = 0; at < seconds; at += PublisherPeriodSeconds)
        figures.publisherPackets.add(
            at, queryPackets(server, Asked::FactsAndPlayers, publisherChallenge));
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    const int seconds = argc > 1 ? std::max(120, std::atoi(argv[1])) : 600;
    const int steadyFrom = int(OpeningSpreadSeconds) + 30;
    std::printf("Simulated %d s; launchers open over the first %.0f s; steady state from %d s.\n"
                "Game server: %d players; %.0f %% of launchers show the player list.\n"
                "Site: document of %.0f B (+%.0f B of headers), a 304 of %.0f B; it changes "
                "every %.0f s.\n\n",
                seconds, OpeningSpreadSeconds, steadyFrom, PlayersOnServer, PlayerListShare * 100,
                DocumentBytes, HeaderBytes, HeaderBytes, DocumentChangeSeconds);
    std::printf("| launchers | direct: game server packets/s, steady mean | worst 1 s | worst 30 s "
                "| published: game server packets/s | site requests/s, steady mean | worst 1 s "
                "| answered 304 | site KiB/s, steady mean |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const int count : {100, 1000, 10000, 100000}) {
        const Figures f = simulate(count, seconds, 20261213u + unsigned(count));
        const double requests = f.webRequests.mean(steadyFrom, seconds);
        const double unchanged = f.notModified.mean(steadyFrom, seconds);
        std::printf("| %d | %.1f | %.0f | %.1f | %.2f | %.1f | %.0f | %.0f %% | %.1f |\n", count,
                    f.gamePackets.mean(steadyFrom, seconds), f.gamePackets.worstWindow(1),
                    f.gamePackets.worstWindow(30), f.publisherPackets.mean(0, seconds), requests,
                    f.webRequests.worstWindow(1), requests > 0 ? 100 * unchanged / requests : 0.0,
                    f.webBytes.mean(steadyFrom, seconds) / 1024);
    }
    return 0;
}

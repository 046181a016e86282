#pragma once

// One query of a game server, as a conversation of datagrams: the facts
// (A2S_INFO), then, when asked for, the player list (A2S_PLAYER), each
// request following at most one challenge. The challenge the server gave
// last, in this query or an earlier one, goes with every request, so that a
// server whose challenge still holds answers each request at once. Pure:
// the caller sends what it is told to and hands in what comes back.

#include "ServerQueryProtocol.h"

#include <chrono>
#include <optional>
#include <variant>
#include <vector>

namespace serverquery
{

struct ServerStatus {
    ServerInfo info;
    // Absent when the players were not asked for, or the server gave its
    // facts but not its players in time.
    std::optional<std::vector<Player>> players;
    // From the last request sent to its answer, when measured.
    std::optional<std::chrono::milliseconds> roundTrip;
};

using QueryOutcome = std::variant<QueryError, ServerStatus>;

// What a query asks: the facts alone, or the player list after them.
enum class Asked { Facts, FactsAndPlayers };

// A query needs at most 2 + 2 requests and, with split replies, a few dozen
// datagrams; more is a flood.
inline constexpr int MaxRequestsPerQuery = 4;
inline constexpr int MaxDatagramsPerQuery = 2 * MaxSplitParts + 4;

class ServerQueryExchange
{
public:
    struct Step {
        QByteArray send;                     // a datagram to send, if not empty
        std::optional<QueryOutcome> outcome; // set once the query has ended
        bool duplicate = false;              // a copy of an answer already acted on
    };

    // challenge: the last one the server gave, if any.
    explicit ServerQueryExchange(Asked asked = Asked::FactsAndPlayers,
                                 std::optional<quint32> challenge = {});

    // The first datagram to send.
    QByteArray start();
    // What to do with a datagram from the server. After the query has ended,
    // datagrams are ignored.
    Step receive(QByteArrayView datagram);
    // The query's outcome when its time is up: the facts if they came.
    QueryOutcome timedOut();
    // The last request went out a second time, its first copy unanswered:
    // both copies may be answered, and the answer to whichever came later is
    // dropped once the exchange has moved on.
    void resent() { m_resent = true; }

    bool ended() const { return m_phase == Phase::Ended; }
    int requestsSent() const { return m_sent; }
    // The challenge the server gave last, or the one the query began with.
    std::optional<quint32> challenge() const { return m_challenge; }

private:
    enum class Phase { Info, Players, Ended };

    Step handle(QByteArrayView message);
    Step request(QByteArray datagram);
    Step end(QueryOutcome outcome);

    // The kinds of reply (Reply's index) that a duplicate may come as.
    static constexpr int NoDuplicate = -1;

    Asked m_asked;
    std::optional<quint32> m_challenge;
    Phase m_phase = Phase::Info;
    // The request of this phase carries a challenge given in answer to it.
    bool m_challengeSent = false;
    bool m_resent = false;
    int m_duplicateKind = NoDuplicate;
    SplitAssembler m_split;
    std::optional<ServerInfo> m_info;
    int m_received = 0;
    int m_sent = 0;
};

} // namespace serverquery

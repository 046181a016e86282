#pragma once

// The public game-server query protocol over UDP, as pure functions over
// bytes: the requests a client sends (A2S_INFO, A2S_PLAYER) and the replies
// it may get (the server's facts, its player list, a challenge), single or
// split over several datagrams. Nothing here touches a socket.
//
// Every decoder takes the bytes as they came and either returns what they
// hold or says why it refuses them; it reads nothing past the bytes it is
// given and keeps no more than they hold.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace serverquery
{

// The protocol's datagrams are at most this long; a longer one is refused.
inline constexpr qsizetype MaxDatagramBytes = 1400;
// A reply split over more parts than this is refused. A full player list
// (255 players with long names) needs about 12 parts of 1248 bytes.
inline constexpr int MaxSplitParts = 16;

enum class QueryError {
    Truncated,       // the bytes end inside a field
    Unterminated,    // a string without its terminating zero byte
    BadHeader,       // neither a single nor a split datagram
    Oversized,       // a datagram longer than MaxDatagramBytes
    Compressed,      // a compressed split reply
    BadSplitPart,    // a part numbered outside its total, or of another reply
    TooManyParts,    // a split reply announced in more than MaxSplitParts
    DuplicatePart,   // the same part twice
    UnknownReply,    // a kind of reply this client never asks for
    UnexpectedReply, // a reply to a request that was not made
    ChallengeLoop,   // a challenge in answer to a request that carried one
    Flood,           // more datagrams than one query can need
    Timeout,         // no complete answer in time
    Network,         // the socket could not be used
};

// A short English name for logs and test output.
const char *errorName(QueryError error);

struct ServerInfo {
    quint8 protocol = 0;
    QString name;
    QString map;
    QString folder;
    QString game;
    quint16 appId = 0;
    quint8 players = 0;
    quint8 maxPlayers = 0;
    quint8 bots = 0;
    char serverType = 0;  // 'd' dedicated, 'l' listen, 'p' relay
    char environment = 0; // 'l' Linux, 'w' Windows, 'm'/'o' macOS
    bool password = false;
    bool vac = false;
    QString version;
    // Extra data, present when the server sends it (its flags byte says).
    std::optional<quint16> gamePort;
    std::optional<quint64> steamId;
    std::optional<quint16> spectatorPort;
    QString spectatorName;
    QString keywords;
    std::optional<quint64> gameId;
};

struct Player {
    QString name;
    qint32 score = 0;
    float seconds = 0; // time on the server
};

struct Challenge {
    quint32 value = 0;
};

// A datagram that holds a whole message, which begins with the single
// datagram's header (four 0xFF bytes).
struct SinglePacket {
    QByteArray message;
};

// One part of a reply split over several datagrams.
struct SplitPart {
    quint32 id = 0;
    quint8 total = 0;
    quint8 number = 0;
    QByteArray payload;
};

// Requests. A challenge, when the server has given one, is sent back with
// the request; A2S_PLAYER without one asks for one.
QByteArray encodeInfoRequest(std::optional<quint32> challenge = {});
QByteArray encodePlayerRequest(std::optional<quint32> challenge = {});

// One datagram as it came off the network.
using Datagram = std::variant<QueryError, SinglePacket, SplitPart>;
Datagram decodeDatagram(QByteArrayView datagram);

// A whole message (single, or the parts put together), header included.
using Reply = std::variant<QueryError, Challenge, ServerInfo, std::vector<Player>>;
Reply decodeReply(QByteArrayView message);

// The bodies of the three replies, after their kind byte; for decodeReply
// and for fuzzing.
std::variant<QueryError, ServerInfo> decodeInfo(QByteArrayView body);
std::variant<QueryError, std::vector<Player>> decodePlayers(QByteArrayView body);
std::variant<QueryError, Challenge> decodeChallenge(QByteArrayView body);

// Puts the parts of one split reply together, within MaxSplitParts parts of
// at most MaxDatagramBytes each. Parts may come in any order.
class SplitAssembler
{
public:
    struct Incomplete {
    };
    using Result = std::variant<QueryError, Incomplete, QByteArray>;

    // The whole message once every part has come.
    Result add(const SplitPart &part);

private:
    std::optional<quint32> m_id;
    std::vector<std::optional<QByteArray>> m_parts;
    int m_received = 0;
};

} // namespace serverquery

// The game server's replies: each datagram decoded alone (single, split part,
// the three replies inside), the parts of a split reply put together, and one
// query's whole conversation. Nothing decoded holds more than the bytes it
// came in: no player list longer than its packet can carry, no text longer
// than its bytes, no message longer than its parts, no more requests or
// datagrams than one query may take.
//
// Input: datagrams one after another, each after its length (two bytes, the
// low one first; a length past the end takes what is left).

#include "FuzzRequire.h"

#include <ServerQueryExchange.h>
#include <ServerQueryProtocol.h>
#include <ServerStatusText.h>

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

using namespace serverquery;

namespace
{

// A message's header and kind byte.
constexpr qsizetype ReplyHeaderBytes = 5;
// A split datagram's header: its marker, reply id, total, number and size.
constexpr qsizetype SplitHeaderBytes = 12;
// One player: index, name's zero byte, score and time.
constexpr qsizetype MinPlayerBytes = 1 + 1 + 4 + 4;

std::vector<QByteArrayView> datagramsOf(const std::uint8_t *data, std::size_t size)
{
    std::vector<QByteArrayView> datagrams;
    const char *at = reinterpret_cast<const char *>(data);
    const char *const end = at + size;
    while (end - at >= 2) {
        const qsizetype wanted = quint8(at[0]) | quint8(at[1]) << 8;
        at += 2;
        const qsizetype length = std::min<qsizetype>(wanted, end - at);
        datagrams.emplace_back(at, length);
        at += length;
    }
    return datagrams;
}

qsizetype textUnits(const ServerInfo &info)
{
    return info.name.size() + info.map.size() + info.folder.size() + info.game.size() +
           info.version.size() + info.spectatorName.size() + info.keywords.size();
}

void requireWithin(const ServerInfo &info, qsizetype bytes)
{
    // Each text is UTF-8 of at most one UTF-16 unit a byte, after its kind
    // byte and before its zero byte.
    FUZZ_REQUIRE(textUnits(info) <= bytes);
}

void requireWithin(const std::vector<Player> &players, qsizetype bytes)
{
    FUZZ_REQUIRE(qsizetype(players.size()) * MinPlayerBytes <= bytes);
    qsizetype names = 0;
    for (const Player &player : players)
        names += player.name.size();
    FUZZ_REQUIRE(names <= bytes);
}

// What the player is shown stays on one line: no character that a text
// layout breaks a line at.
void requireOneLine(const QString &shown)
{
    for (const QChar c : shown)
        FUZZ_REQUIRE(c != u'\n' && c != u'\r' && c != u'\v' && c != u'\f' && c != QChar(0x85) &&
                     c != QChar(0x2028) && c != QChar(0x2029));
}

void checkReply(QByteArrayView message)
{
    const Reply reply = decodeReply(message);
    const qsizetype body = message.size() - ReplyHeaderBytes;
    if (const auto *info = std::get_if<ServerInfo>(&reply)) {
        requireWithin(*info, body);
        requireOneLine(statusLine(ServerStatus{*info, {}, {}}));
    } else if (const auto *players = std::get_if<std::vector<Player>>(&reply)) {
        requireWithin(*players, body - 1); // after the count byte
        FUZZ_REQUIRE(players->size() <= quint8(message[ReplyHeaderBytes]));
        for (const PlayerRow &row : playerRows(*players))
            requireOneLine(row.name);
    } else if (std::holds_alternative<Challenge>(reply)) {
        FUZZ_REQUIRE(body >= 4);
    }
}

// Each datagram alone, and the split parts put together as one reply.
void checkDatagrams(const std::vector<QByteArrayView> &datagrams)
{
    SplitAssembler assembler;
    bool assemblerFailed = false;
    qsizetype partBytes = 0;
    for (const QByteArrayView datagram : datagrams) {
        const Datagram decoded = decodeDatagram(datagram);
        if (datagram.size() > MaxDatagramBytes) {
            FUZZ_REQUIRE(std::get_if<QueryError>(&decoded) &&
                         std::get<QueryError>(decoded) == QueryError::Oversized);
            continue;
        }
        if (const auto *single = std::get_if<SinglePacket>(&decoded)) {
            FUZZ_REQUIRE(single->message == datagram);
            checkReply(single->message);
        }
        const auto *part = std::get_if<SplitPart>(&decoded);
        if (!part)
            continue;
        FUZZ_REQUIRE(part->total >= 1 && part->total <= MaxSplitParts);
        FUZZ_REQUIRE(part->number < part->total);
        FUZZ_REQUIRE(part->payload == datagram.sliced(SplitHeaderBytes));
        if (assemblerFailed)
            continue;
        const SplitAssembler::Result joined = assembler.add(*part);
        if (std::holds_alternative<QueryError>(joined)) {
            // Its state after a refusal is no longer a reply's.
            assemblerFailed = true;
            continue;
        }
        partBytes += part->payload.size();
        if (const auto *message = std::get_if<QByteArray>(&joined)) {
            FUZZ_REQUIRE(message->size() == partBytes);
            FUZZ_REQUIRE(message->size() <= MaxSplitParts * MaxDatagramBytes);
            checkReply(*message);
            assembler = SplitAssembler();
            partBytes = 0;
        }
    }
}

// One query fed the datagrams as the server's answers.
void checkExchange(const std::vector<QByteArrayView> &datagrams)
{
    ServerQueryExchange exchange;
    FUZZ_REQUIRE(!exchange.start().isEmpty());
    qsizetype received = 0;
    int handed = 0;
    std::optional<QueryOutcome> outcome;
    for (const QByteArrayView datagram : datagrams) {
        const bool endedBefore = exchange.ended();
        const ServerQueryExchange::Step step = exchange.receive(datagram);
        if (endedBefore) {
            // An ended query ignores what comes.
            FUZZ_REQUIRE(step.send.isEmpty() && !step.outcome);
            continue;
        }
        ++handed;
        received += datagram.size();
        FUZZ_REQUIRE(exchange.requestsSent() <= MaxRequestsPerQuery);
        if (step.outcome) {
            FUZZ_REQUIRE(exchange.ended() && step.send.isEmpty());
            outcome = step.outcome;
        }
    }
    FUZZ_REQUIRE(handed <= MaxDatagramsPerQuery + 1);
    if (!outcome)
        outcome = exchange.timedOut();
    FUZZ_REQUIRE(exchange.ended());
    if (const auto *status = std::get_if<ServerStatus>(&*outcome)) {
        requireWithin(status->info, received);
        if (status->players)
            requireWithin(*status->players, received);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<QByteArrayView> datagrams = datagramsOf(data, size);
    checkDatagrams(datagrams);
    checkExchange(datagrams);
    // The bodies alone, as decodeReply hands them on.
    const QByteArrayView whole(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto info = decodeInfo(whole);
    if (const auto *decoded = std::get_if<ServerInfo>(&info))
        requireWithin(*decoded, whole.size());
    const auto players = decodePlayers(whole);
    if (const auto *decoded = std::get_if<std::vector<Player>>(&players))
        requireWithin(*decoded, whole.size() - 1);
    return 0;
}

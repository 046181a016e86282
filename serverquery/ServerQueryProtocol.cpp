/*
 * Encodes the two requests and decodes what comes back in stages: decodeDatagram sorts a datagram
 * into a single packet or one split part, SplitAssembler joins the parts of a split reply into a
 * whole message, and decodeReply checks the message's header and kind byte and passes the body to
 * decodeInfo, decodePlayers or decodeChallenge. All reading goes through Reader, which keeps the
 * first failure, so a decoder can read every field in a row and check failed() once afterwards.
 * Each decoder returns either its value or a QueryError in a std::variant.
 */
#include "ServerQueryProtocol.h"

#include <cstring>

namespace serverquery
{
namespace
{

// Also sent by encodePlayerRequest in place of a challenge it does not have yet.
constexpr quint32 SingleHeader = 0xFFFFFFFFu;
constexpr quint32 SplitHeader = 0xFFFFFFFEu;
// The split id's top bit marks a compressed reply.
constexpr quint32 CompressedFlag = 0x80000000u;

// Request kinds follow the single header in a request; reply kinds are the byte after the header
// that decodeReply switches on.
constexpr char InfoRequestKind = 'T';
constexpr char PlayerRequestKind = 'U';
constexpr char InfoReplyKind = 'I';
constexpr char PlayerReplyKind = 'D';
constexpr char ChallengeReplyKind = 'A';
constexpr char InfoRequestPayload[] = "Source Engine Query";

// The extra data flags of the info reply.
constexpr quint8 HasGamePort = 0x80;
constexpr quint8 HasSteamId = 0x10;
constexpr quint8 HasSpectator = 0x40;
constexpr quint8 HasKeywords = 0x20;
constexpr quint8 HasGameId = 0x01;
// One game adds three bytes of its own after the VAC flag.
constexpr quint16 GameWithExtraInfo = 2400;

// Reads little-endian fields and zero-terminated strings off a byte view.
// The first failure sticks: later reads return zero values.
class Reader
{
public:
    // The view is not copied, so the bytes must outlive the Reader; a failed Reader reads nothing
    // more, whatever is asked of it.
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool failed() const { return m_failed; }
    QueryError error() const { return m_error; }
    bool atEnd() const { return m_offset >= m_bytes.size(); }

    quint8 u8() { return quint8(unsigned_(1)); }
    quint16 u16() { return quint16(unsigned_(2)); }
    quint32 u32() { return quint32(unsigned_(4)); }
    quint64 u64() { return unsigned_(8); }
    // The bits are read unsigned and converted, so with two's complement 0xFFFFFFFF becomes -1.
    qint32 i32() { return qint32(u32()); }
    float f32()
    {
        // The bits are copied rather than the number converted, so the four bytes are taken as the
        // float whose bit pattern they are.
        const quint32 bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    QString string()
    {
        if (failed())
            return {};
        // Searches only from the current offset to the end of the view, so a string lacking its
        // zero byte fails as Unterminated instead of being read past the bytes.
        const QByteArrayView rest = m_bytes.sliced(m_offset);
        const qsizetype end = rest.indexOf('\0');
        if (end < 0) {
            fail(QueryError::Unterminated);
            return {};
        }
        // The offset also skips the terminator: for the rest "ab\0x", end is 2, the offset moves
        // by 3 and "ab" is returned.
        m_offset += end + 1;
        return QString::fromUtf8(rest.first(end));
    }

    // Empty after a failure, so nothing of a half-read message is kept.
    QByteArrayView rest() const { return failed() ? QByteArrayView() : m_bytes.sliced(m_offset); }

private:
    quint64 unsigned_(int size)
    {
        if (failed())
            return 0;
        // Subtracts the offset from the size instead of adding size to the offset; the offset
        // never passes the size, so this cannot overflow.
        if (m_bytes.size() - m_offset < size) {
            fail(QueryError::Truncated);
            return 0;
        }
        quint64 value = 0;
        // Works from the highest byte down, so the first byte ends up least significant: bytes 01
        // 02 give 0x0201.
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | quint8(m_bytes[m_offset + i]);
        m_offset += size;
        return value;
    }

    void fail(QueryError error)
    {
        m_failed = true;
        m_error = error;
    }

    QByteArrayView m_bytes;
    qsizetype m_offset = 0;
    bool m_failed = false;
    // Meaningful only once m_failed is set.
    QueryError m_error = QueryError::Truncated;
};

// Least significant byte first, matching Reader: 0x12345678 goes out as 78 56 34 12.
void appendU32(QByteArray &bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// Every request begins with the single-datagram header and its kind byte.
QByteArray request(char kind)
{
    QByteArray bytes;
    appendU32(bytes, SingleHeader);
    bytes.append(kind);
    return bytes;
}

} // namespace

const char *errorName(QueryError error)
{
    switch (error) {
    case QueryError::Truncated:
        return "truncated";
    case QueryError::Unterminated:
        return "string without terminator";
    case QueryError::BadHeader:
        return "bad header";
    case QueryError::Oversized:
        return "oversized datagram";
    case QueryError::Compressed:
        return "compressed split reply";
    case QueryError::BadSplitPart:
        return "bad split part";
    case QueryError::TooManyParts:
        return "too many split parts";
    case QueryError::DuplicatePart:
        return "duplicate split part";
    case QueryError::UnknownReply:
        return "unknown reply";
    case QueryError::UnexpectedReply:
        return "unexpected reply";
    case QueryError::ChallengeLoop:
        return "challenge loop";
    case QueryError::Flood:
        return "too many datagrams";
    case QueryError::Timeout:
        return "no answer in time";
    case QueryError::Network:
        return "network error";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "unknown error";
}

QByteArray encodeInfoRequest(std::optional<quint32> challenge)
{
    QByteArray bytes = request(InfoRequestKind);
    bytes.append(InfoRequestPayload, sizeof InfoRequestPayload); // with its zero byte
    // The challenge goes after the payload's terminator; without one the request ends with that
    // zero byte.
    if (challenge)
        appendU32(bytes, *challenge);
    return bytes;
}

QByteArray encodePlayerRequest(std::optional<quint32> challenge)
{
    QByteArray bytes = request(PlayerRequestKind);
    // With no challenge yet, the single header's all-ones value takes the challenge's place.
    appendU32(bytes, challenge.value_or(SingleHeader));
    return bytes;
}

Datagram decodeDatagram(QByteArrayView datagram)
{
    // Checked before anything is read, so an oversized datagram is refused whatever it holds.
    if (datagram.size() > MaxDatagramBytes)
        return QueryError::Oversized;
    Reader reader(datagram);
    const quint32 header = reader.u32();
    if (reader.failed())
        return reader.error();
    // Kept whole, header included, because decodeReply reads the header again.
    if (header == SingleHeader)
        return SinglePacket{datagram.toByteArray()};
    if (header != SplitHeader)
        return QueryError::BadHeader;

    // After the header come a 4-byte id, a one-byte total and part number, and a 2-byte size, so a
    // split datagram of fewer than 12 bytes fails as Truncated.
    SplitPart part;
    part.id = reader.u32();
    part.total = reader.u8();
    part.number = reader.u8();
    reader.u16(); // the server's split size: the datagrams tell their own
    if (reader.failed())
        return reader.error();
    if (part.id & CompressedFlag)
        return QueryError::Compressed;
    // With a total of 3, only part numbers 0 to 2 pass.
    if (part.total == 0 || part.number >= part.total)
        return QueryError::BadSplitPart;
    if (part.total > MaxSplitParts)
        return QueryError::TooManyParts;
    part.payload = reader.rest().toByteArray();
    return part;
}

Reply decodeReply(QByteArrayView message)
{
    Reader reader(message);
    const quint32 header = reader.u32();
    // Header and kind are both read before the failure check, so a message of fewer than five
    // bytes fails as Truncated rather than BadHeader.
    const char kind = char(reader.u8());
    if (reader.failed())
        return reader.error();
    if (header != SingleHeader)
        return QueryError::BadHeader;

    const QByteArrayView body = reader.rest();
    // Widens a decoder's two-member variant into Reply by moving whichever alternative it holds,
    // the error or the value, into Reply's alternative of the same type.
    auto forward = [](auto decoded) -> Reply {
        return std::visit([](auto &&value) -> Reply { return std::move(value); },
                          std::move(decoded));
    };
    switch (kind) {
    case InfoReplyKind:
        return forward(decodeInfo(body));
    case PlayerReplyKind:
        return forward(decodePlayers(body));
    case ChallengeReplyKind:
        return forward(decodeChallenge(body));
    default:
        return QueryError::UnknownReply;
    }
}

std::variant<QueryError, ServerInfo> decodeInfo(QByteArrayView body)
{
    // The fixed fields are read in order and checked only once, after the version, relying on
    // Reader's sticky failure.
    Reader reader(body);
    ServerInfo info;
    info.protocol = reader.u8();
    info.name = reader.string();
    info.map = reader.string();
    info.folder = reader.string();
    info.game = reader.string();
    info.appId = reader.u16();
    info.players = reader.u8();
    info.maxPlayers = reader.u8();
    info.bots = reader.u8();
    info.serverType = char(reader.u8());
    info.environment = char(reader.u8());
    info.password = reader.u8() != 0;
    info.vac = reader.u8() != 0;
    // These three bytes come before the version string, so skipping them keeps the version aligned
    // for this app id.
    if (info.appId == GameWithExtraInfo) {
        reader.u8(); // mode
        reader.u8(); // witnesses
        reader.u8(); // duration
    }
    info.version = reader.string();
    if (reader.failed())
        return reader.error();
    // A reply ending right after the version has no flags byte and is returned with every extra
    // field left empty.
    if (reader.atEnd())
        return info;

    // Fields follow in a fixed order, not bit order: port, 64-bit id, spectator port and name,
    // keywords, game id; each is read only when its bit is set, so a wrongly set bit shifts every
    // later field.
    const quint8 flags = reader.u8();
    if (flags & HasGamePort)
        info.gamePort = reader.u16();
    if (flags & HasSteamId)
        info.steamId = reader.u64();
    if (flags & HasSpectator) {
        info.spectatorPort = reader.u16();
        info.spectatorName = reader.string();
    }
    if (flags & HasKeywords)
        info.keywords = reader.string();
    if (flags & HasGameId)
        info.gameId = reader.u64();
    if (reader.failed())
        return reader.error();
    return info;
}

std::variant<QueryError, std::vector<Player>> decodePlayers(QByteArrayView body)
{
    Reader reader(body);
    const quint8 count = reader.u8();
    std::vector<Player> players;
    // Each player takes at least ten bytes, so a count the bytes cannot hold
    // stops at the first missing field, having reserved nothing.
    for (int i = 0; i < count && !reader.failed(); ++i) {
        reader.u8(); // index: always zero on current servers
        Player player;
        player.name = reader.string();
        player.score = reader.i32();
        player.seconds = reader.f32();
        // A player whose fields ran out is not added; the loop then stops and the error is
        // returned instead of the list.
        if (!reader.failed())
            players.push_back(std::move(player));
    }
    if (reader.failed())
        return reader.error();
    // Bytes after the list (one game appends more per player) are left.
    return players;
}

std::variant<QueryError, Challenge> decodeChallenge(QByteArrayView body)
{
    Reader reader(body);
    // Bytes after the four-byte value are ignored.
    const quint32 value = reader.u32();
    if (reader.failed())
        return reader.error();
    return Challenge{value};
}

// The first part fixes the reply's id and total and sizes the slots; every later part must match
// both or it is BadSplitPart.
SplitAssembler::Result SplitAssembler::add(const SplitPart &part)
{
    if (part.total == 0 || part.number >= part.total)
        return QueryError::BadSplitPart;
    if (part.total > MaxSplitParts)
        return QueryError::TooManyParts;
    if (!m_id) {
        m_id = part.id;
        m_parts.resize(part.total);
    } else if (part.id != *m_id || part.total != m_parts.size()) {
        return QueryError::BadSplitPart;
    }
    if (part.payload.size() > MaxDatagramBytes)
        return QueryError::Oversized;
    std::optional<QByteArray> &slot = m_parts[part.number];
    // Once all parts have come, every slot is filled, so a further matching part returns
    // DuplicatePart.
    if (slot)
        return QueryError::DuplicatePart;
    slot = part.payload;
    // Counts distinct parts only, since a duplicate has already returned; with a total of 3 the
    // third distinct part completes the message.
    if (++m_received < int(m_parts.size()))
        return Incomplete{};

    QByteArray message;
    // Joined in part-number order, whatever order the parts came in.
    for (const std::optional<QByteArray> &piece : m_parts)
        message += *piece;
    return message;
}

} // namespace serverquery

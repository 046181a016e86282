#pragma once

// Real-shaped datagrams of the public server query protocol, as a game
// server sends them, built field by field (little-endian, zero-terminated
// strings) so that a test can also cut or bend them.
//
//     const QByteArray info = testsupport::infoReply({});  // 3/16 on ile_centrale
//     const QList<QByteArray> parts = testsupport::splitReply(players, 0x1234, 100);

#include <QByteArray>
#include <QList>

#include <cstring>

namespace testsupport
{

class PacketBytes
{
public:
    PacketBytes &u8(quint8 v) { return put(v, 1); }
    PacketBytes &u16(quint16 v) { return put(v, 2); }
    PacketBytes &u32(quint32 v) { return put(v, 4); }
    PacketBytes &u64(quint64 v) { return put(v, 8); }
    PacketBytes &f32(float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, sizeof bits);
        return u32(bits);
    }
    PacketBytes &str(const QByteArray &s) { return raw(s).u8(0); }
    PacketBytes &raw(const QByteArray &s)
    {
        m_bytes += s;
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    PacketBytes &put(quint64 v, int size)
    {
        for (int i = 0; i < size; ++i)
            m_bytes.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    QByteArray m_bytes;
};

struct InfoFacts {
    QByteArray name = "TOLVERN Sandbox";
    QByteArray map = "ile_centrale";
    quint8 players = 3;
    quint8 maxPlayers = 16;
    quint8 bots = 0;
    bool password = false;
    quint16 appId = 4000;
    // Extra data flags and their fields: port 27015, a Steam id, keywords.
    bool extraData = false;
};

struct PlayerFacts {
    QByteArray name;
    qint32 score;
    float seconds;
};

// The body of A2S_INFO's reply, after its kind byte.
inline QByteArray infoBody(const InfoFacts &facts)
{
    PacketBytes b;
    b.u8(17).str(facts.name).str(facts.map).str("tolvern").str("TOLVERN Sandbox");
    b.u16(facts.appId).u8(facts.players).u8(facts.maxPlayers).u8(facts.bots);
    b.u8('d').u8('l').u8(facts.password ? 1 : 0).u8(1).str("1.0.3.0");
    if (facts.extraData)
        b.u8(0x80 | 0x10 | 0x20 | 0x01)
            .u16(27015)
            .u64(90071992547409921ull)
            .str("pve,fr")
            .u64(4000);
    return b.bytes();
}

inline QByteArray infoReply(const InfoFacts &facts)
{
    return PacketBytes().u32(0xFFFFFFFF).u8('I').raw(infoBody(facts)).bytes();
}

inline QByteArray challengeReply(quint32 challenge)
{
    return PacketBytes().u32(0xFFFFFFFF).u8('A').u32(challenge).bytes();
}

inline QByteArray playersBody(const QList<PlayerFacts> &players)
{
    PacketBytes b;
    b.u8(quint8(players.size()));
    for (const PlayerFacts &p : players)
        b.u8(0).str(p.name).u32(quint32(p.score)).f32(p.seconds);
    return b.bytes();
}

inline QByteArray playersReply(const QList<PlayerFacts> &players)
{
    return PacketBytes().u32(0xFFFFFFFF).u8('D').raw(playersBody(players)).bytes();
}

inline QList<PlayerFacts> demoPlayers()
{
    return {{"Maëlle", 42, 3725.5f}, {"Tor", 7, 612.0f}, {"<b>Ravn</b>", -3, 45.0f}};
}

// One split datagram: the header, then the payload.
inline QByteArray splitPart(quint32 id, quint8 total, quint8 number, const QByteArray &payload)
{
    return PacketBytes()
        .u32(0xFFFFFFFE)
        .u32(id)
        .u8(total)
        .u8(number)
        .u16(1248)
        .raw(payload)
        .bytes();
}

// A whole message split as a server splits it, partBytes of it a datagram.
inline QList<QByteArray> splitReply(const QByteArray &message, quint32 id, int partBytes)
{
    QList<QByteArray> parts;
    const int total = int((message.size() + partBytes - 1) / partBytes);
    for (int i = 0; i < total; ++i)
        parts.append(
            splitPart(id, quint8(total), quint8(i), message.mid(i * partBytes, partBytes)));
    return parts;
}

} // namespace testsupport

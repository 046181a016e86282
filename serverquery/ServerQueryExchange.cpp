#include "ServerQueryExchange.h"

namespace serverquery
{

ServerQueryExchange::ServerQueryExchange(Asked asked, std::optional<quint32> challenge)
    : m_asked(asked), m_challenge(challenge)
{
}

QByteArray ServerQueryExchange::start()
{
    return request(encodeInfoRequest(m_challenge)).send;
}

ServerQueryExchange::Step ServerQueryExchange::receive(QByteArrayView datagram)
{
    if (ended())
        return {};
    if (++m_received > MaxDatagramsPerQuery)
        return end(QueryError::Flood);

    Datagram decoded = decodeDatagram(datagram);
    if (const auto *error = std::get_if<QueryError>(&decoded))
        return end(*error);
    if (const auto *single = std::get_if<SinglePacket>(&decoded))
        return handle(single->message);

    SplitAssembler::Result joined = m_split.add(std::get<SplitPart>(decoded));
    if (const auto *error = std::get_if<QueryError>(&joined))
        return end(*error);
    if (const auto *message = std::get_if<QByteArray>(&joined))
        return handle(*message);
    return {};
}

QueryOutcome ServerQueryExchange::timedOut()
{
    if (ended())
        return QueryError::Timeout;
    m_phase = Phase::Ended;
    if (m_info)
        return ServerStatus{*m_info, std::nullopt, std::nullopt};
    return QueryError::Timeout;
}

ServerQueryExchange::Step ServerQueryExchange::handle(QByteArrayView message)
{
    Reply reply = decodeReply(message);
    if (const auto *error = std::get_if<QueryError>(&reply))
        return end(*error);
    // The second answer to a request sent twice: already acted on.
    if (int(reply.index()) == m_duplicateKind) {
        m_duplicateKind = NoDuplicate;
        return {{}, std::nullopt, true};
    }
    // Once this answer is acted on, a copy of it may still be on its way.
    m_duplicateKind = m_resent ? int(reply.index()) : NoDuplicate;
    m_resent = false;

    if (const auto *challenge = std::get_if<Challenge>(&reply)) {
        // A server that asks again for the challenge it was just given
        // would keep the client sending forever. One that replaces the
        // challenge of an earlier query, which no longer holds, is followed.
        if (m_challengeSent)
            return end(QueryError::ChallengeLoop);
        m_challengeSent = true;
        m_challenge = challenge->value;
        return request(m_phase == Phase::Info ? encodeInfoRequest(m_challenge)
                                              : encodePlayerRequest(m_challenge));
    }
    if (auto *info = std::get_if<ServerInfo>(&reply)) {
        if (m_phase != Phase::Info)
            return end(QueryError::UnexpectedReply);
        if (m_asked == Asked::Facts)
            return end(ServerStatus{std::move(*info), std::nullopt, std::nullopt});
        m_info = std::move(*info);
        m_phase = Phase::Players;
        m_challengeSent = false;
        // The challenge the facts needed, if any, most likely holds for the
        // players too; without one the server is asked for one.
        return request(encodePlayerRequest(m_challenge));
    }
    if (m_phase != Phase::Players)
        return end(QueryError::UnexpectedReply);
    return end(ServerStatus{std::move(*m_info), std::move(std::get<std::vector<Player>>(reply)),
                            std::nullopt});
}

ServerQueryExchange::Step ServerQueryExchange::request(QByteArray datagram)
{
    // Each request starts a reply of its own.
    m_split = SplitAssembler();
    ++m_sent;
    return {std::move(datagram), std::nullopt};
}

ServerQueryExchange::Step ServerQueryExchange::end(QueryOutcome outcome)
{
    m_phase = Phase::Ended;
    return {{}, std::move(outcome)};
}

} // namespace serverquery

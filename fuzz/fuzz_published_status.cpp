// The document a community's site publishes, as the launcher reads it: any
// bytes, read at a fixed time. A document read as the game server's facts
// holds no more than its bounds allow, and what the player is shown of it
// stays on one line, without control or formatting characters.
//
// Input: the document's bytes.

#include "FuzzRequire.h"

#include <PublishedStatus.h>
#include <ServerStatusText.h>

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <variant>

using namespace serverquery;

namespace
{

// What a text layout takes for a line's or paragraph's end, or would act on
// unseen (controls, direction overrides).
void requireShownPlain(const QString &shown)
{
    for (const char32_t c : shown.toUcs4()) {
        FUZZ_REQUIRE(c != 0x2028 && c != 0x2029 && c != 0x85);
        const QChar::Category category = QChar::category(c);
        FUZZ_REQUIRE(category != QChar::Other_Control && category != QChar::Other_Format);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The seeds' documents were updated then.
    static const QDateTime now =
        QDateTime::fromString(QStringLiteral("2026-12-13T22:40:30Z"), Qt::ISODate);
    const QByteArrayView document(reinterpret_cast<const char *>(data), qsizetype(size));
    const PublishedReading reading = readPublishedStatus(document, now);
    const auto *status = std::get_if<ServerStatus>(&reading.outcome);
    FUZZ_REQUIRE((status != nullptr) == (reading.problem == PublishedProblem::None));
    FUZZ_REQUIRE(reading.why.isEmpty() == (reading.problem != PublishedProblem::Unusable));
    requireShownPlain(statusLine(reading.outcome));
    if (!status)
        return 0;
    FUZZ_REQUIRE(document.size() <= MaxPublishedBytes);
    FUZZ_REQUIRE(!status->roundTrip);
    FUZZ_REQUIRE(status->info.name.toUtf8().size() <= MaxPublishedStringBytes);
    FUZZ_REQUIRE(status->info.map.toUtf8().size() <= MaxPublishedStringBytes);
    FUZZ_REQUIRE(status->players && status->players->size() <= std::size_t(MaxPublishedPlayers));
    for (const PlayerRow &row : playerRows(*status->players)) {
        requireShownPlain(row.name);
        requireShownPlain(row.time);
    }
    return 0;
}

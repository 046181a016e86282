#pragma once

// How long the server line waits from one query of the game server to the
// next: 30 s with a random spread of ±20 %, drawn anew for each wait, so
// that launchers started together do not ask together; after a query left
// unanswered, longer and longer (60 s, 120 s, then 300 s at most), and back
// to the period after an answer or when the player asks again. Pure: the
// caller says what happened and waits what it is told.

#include <QtGlobal>

#include <array>
#include <chrono>
#include <functional>

struct PollRhythm {
    std::chrono::milliseconds period = std::chrono::seconds(30);
    // The spread around the period, in per cent either way.
    int spreadPercent = 20;
    // The waits after 1, 2, 3 and more unanswered queries in a row.
    std::array<std::chrono::milliseconds, 3> backOff = {
        std::chrono::seconds(60), std::chrono::seconds(120), std::chrono::seconds(300)};
};

class PollInterval
{
public:
    // A whole number drawn uniformly from lowest to highest, both included.
    using RandomSource = std::function<qint64(qint64 lowest, qint64 highest)>;

    // The first wait is drawn at once. By default the numbers come from the
    // system's random generator, and the rhythm is the game server's.
    explicit PollInterval(RandomSource random = systemRandom(), PollRhythm rhythm = {});

    // The wait from the last query to the next.
    std::chrono::milliseconds current() const { return m_current; }

    // The last query was answered: the period, drawn anew.
    std::chrono::milliseconds answered();
    // The last query was left unanswered: the next step back.
    std::chrono::milliseconds unanswered();
    // The player asked again: the period, drawn anew, if the waits had
    // grown; else the wait stays as drawn.
    std::chrono::milliseconds reset();

    static RandomSource systemRandom();

private:
    std::chrono::milliseconds drawPeriod();

    RandomSource m_random;
    PollRhythm m_rhythm;
    int m_unanswered = 0; // queries left unanswered in a row
    std::chrono::milliseconds m_current;
};

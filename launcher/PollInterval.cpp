/*
 * Computes the waits between polls. drawPeriod() draws a wait around the rhythm's period within
 * its spread. answered() clears the count of misses and draws anew. unanswered() steps through the
 * backOff table and stays on its last entry. reset() draws anew only after misses.
 */
#include "PollInterval.h"

#include <QRandomGenerator>

#include <algorithm>

PollInterval::PollInterval(RandomSource random, PollRhythm rhythm)
    : m_random(std::move(random)), m_rhythm(rhythm), m_current(drawPeriod())
{
}

PollInterval::RandomSource PollInterval::systemRandom()
{
    return [](qint64 lowest, qint64 highest) {
        // bounded() excludes its upper bound, hence the +1.
        return QRandomGenerator::global()->bounded(lowest, highest + 1);
    };
}

std::chrono::milliseconds PollInterval::drawPeriod()
{
    const qint64 period = m_rhythm.period.count();
    // For example, 30000 ms at 20 % gives a spread of 6000, so waits fall from 24000 to 36000 ms.
    const qint64 spread = period * m_rhythm.spreadPercent / 100;
    const qint64 lowest = period - spread;
    const qint64 highest = period + spread;
    // Within the bounds whatever the source gives.
    return std::chrono::milliseconds(std::clamp(m_random(lowest, highest), lowest, highest));
}

std::chrono::milliseconds PollInterval::answered()
{
    m_unanswered = 0;
    m_current = drawPeriod();
    return m_current;
}

std::chrono::milliseconds PollInterval::unanswered()
{
    // Capped at the table's size to keep the index in range: 1 miss gives 60 s, 2 give 120 s, 3 or
    // more give 300 s.
    m_unanswered = std::min(m_unanswered + 1, int(m_rhythm.backOff.size()));
    m_current = m_rhythm.backOff[size_t(m_unanswered - 1)];
    return m_current;
}

std::chrono::milliseconds PollInterval::reset()
{
    if (m_unanswered > 0)
        return answered();
    return m_current;
}

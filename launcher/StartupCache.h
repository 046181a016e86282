#pragma once

// The news cache as the startup uses it: it only decides whether the News
// tab blinks, so trouble with it is told on standard error and never stops
// the launcher.

#include <NewsCache.h>

#include <QDebug>

template <typename Operation> bool tryCache(Operation operation)
{
    try {
        operation();
        return true;
    } catch (const cache::NewsCacheError &error) {
        qWarning().noquote() << "News cache:" << error.what();
        return false;
    }
}

// Writes the news to the cache; any thread may do it.
inline void writeNewsCache(const cache::NewsCache &newsCache, const QString &news)
{
    tryCache([&] { newsCache.WriteNewsCache(news); });
}

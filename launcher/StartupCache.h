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

// News to keep for the next start, with what the site said identifies it.
struct NewsToCache {
    QString text;
    cache::NewsValidators validators;
};

// Writes the news to the cache; any thread may do it.
inline void writeNewsCache(const cache::NewsCache &newsCache, const NewsToCache &news)
{
    tryCache([&] { newsCache.WriteNewsCache(news.text, news.validators); });
}

#pragma once

// Reading what a web page shows: a script run in the page, waited for
// (bounded). Header-only, so that only the tests that link the web engine
// need it.

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

namespace testsupport
{

inline QVariant evaluate(QWebEnginePage &page, const QString &script)
{
    QVariant result;
    bool done = false;
    page.runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    QTest::qWaitFor([&] { return done; }, 5000);
    return result;
}

// The text of the page's body, as a user reads it.
inline QString bodyText(QWebEnginePage &page)
{
    return evaluate(page, QStringLiteral("document.body ? document.body.innerText : ''"))
        .toString();
}

} // namespace testsupport

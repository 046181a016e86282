#pragma once

// Reading what a web page shows: a script run in the page, waited for
// (bounded). Header-only, so that only the tests that link the web engine
// need it.

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

#include <memory>

namespace testsupport
{

inline QVariant evaluate(QWebEnginePage &page, const QString &script)
{
    // Shared with the callback, which may still come after a time-out.
    struct Answer {
        bool done = false;
        QVariant value;
    };
    const auto answer = std::make_shared<Answer>();
    page.runJavaScript(script, [answer](const QVariant &value) {
        answer->value = value;
        answer->done = true;
    });
    if (!QTest::qWaitFor([&] { return answer->done; }, 5000))
        qWarning("The page's script gave no answer in 5 s: %s", qPrintable(script));
    return answer->value;
}

// The text of the page's body, as a user reads it.
inline QString bodyText(QWebEnginePage &page)
{
    return evaluate(page, QStringLiteral("document.body ? document.body.innerText : ''"))
        .toString();
}

} // namespace testsupport

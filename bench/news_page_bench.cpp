// The news page with hostile news: for each kind of news of 8 MiB (one line
// without a break, nothing but line ends, short lines, ...) it puts the news
// into the real launcher window's text box as the startup does, then, on the
// shown window, times opening "News" (the click and the paint that follows),
// scrolling it (to the end, a page up, back to the start, each painted) and
// closing the window. Target: each at most 200 ms. It prints figures and
// asserts nothing.
//
//     news_page_bench [rounds]          (default 3 rounds of each kind)
//
// It runs on the platform Qt picks (QT_QPA_PLATFORM; offscreen without a
// display); as root, Qt WebEngine needs QTWEBENGINE_DISABLE_SANDBOX=1.

#include "Application.h"
#include "Form1.h"
#include "FormLabel.h"
#include "FormTextBox.h"

#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

constexpr qsizetype NewsBytes = 8 << 20;
constexpr double TargetMs = 200;
using Clock = std::chrono::steady_clock;

QString repeated(const QString &piece)
{
    QString text;
    text.reserve(NewsBytes);
    while (text.size() + piece.size() <= NewsBytes)
        text += piece;
    return text;
}

struct Kind {
    const char *name;
    std::function<QString()> make;
};

const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> all = {
        {"one line, no break", [] { return QString(NewsBytes, QLatin1Char('x')); }},
        {"one line of words", [] { return repeated(QStringLiteral("mot ")); }},
        {"only CR LF", [] { return repeated(QStringLiteral("\r\n")); }},
        {"lines of one letter", [] { return repeated(QStringLiteral("a\r\n")); }},
        {"lines of 80 letters", [] { return repeated(QString(78, QLatin1Char('a')) + "\r\n"); }},
    };
    return all;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs a step on the shown window and paints the result at once.
double timed(QWidget &window, const std::function<void()> &step)
{
    const auto start = Clock::now();
    step();
    window.repaint();
    QCoreApplication::processEvents();
    return msSince(start);
}

struct Times {
    double setText = 0, open = 0, scroll = 0, close = 0;
    // The steps did what they stand for: the page opened, the end was reached.
    bool opened = false, scrolled = false;
};

Times measureOnce(const QString &news)
{
    Times times;
    auto form = std::make_unique<Form1>();
    auto *text = form->findChild<platform::FormTextBox *>(QStringLiteral("Text1"));
    auto *newsTab = form->findChild<platform::FormLabel *>(QStringLiteral("Label2"));
    const auto set = Clock::now();
    text->setText(news);
    times.setText = msSince(set);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        std::fprintf(stderr, "news_page_bench: the window was not exposed\n");
    times.open = timed(*form, [&] { QTest::mouseClick(newsTab, Qt::LeftButton); });
    times.opened = text->isVisible();
    // Not structured bindings: C++17 does not let a lambda capture them.
    for (const auto &press :
         {std::pair{Qt::Key_End, Qt::ControlModifier}, std::pair{Qt::Key_PageUp, Qt::NoModifier},
          std::pair{Qt::Key_Home, Qt::ControlModifier}}) {
        const Qt::Key key = press.first;
        const Qt::KeyboardModifiers modifiers = press.second;
        times.scroll =
            std::max(times.scroll, timed(*form, [&] { QTest::keyClick(text, key, modifiers); }));
        if (key == Qt::Key_End)
            times.scrolled = text->verticalScrollBar()->value() > 0 && text->textCursor().atEnd();
    }
    const auto close = Clock::now();
    form->close();
    QCoreApplication::processEvents();
    form.reset();
    times.close = msSince(close);
    return times;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("News of %lld characters, %d rounds each, platform %s; medians in ms "
                "(target for open, scroll, close: at most %.0f)\n",
                static_cast<long long>(NewsBytes), rounds,
                qPrintable(QGuiApplication::platformName()), TargetMs);
    std::printf("  %-22s %9s %9s %9s %9s  %s\n", "news", "set text", "open", "scroll", "close",
                "verdict");
    for (const Kind &kind : kinds()) {
        const QString news = kind.make();
        std::vector<double> set, open, scroll, close;
        bool stepsDone = true;
        for (int round = 0; round < rounds; ++round) {
            const Times times = measureOnce(news);
            stepsDone = stepsDone && times.opened && times.scrolled;
            set.push_back(times.setText);
            open.push_back(times.open);
            scroll.push_back(times.scroll);
            close.push_back(times.close);
        }
        const bool within =
            median(open) <= TargetMs && median(scroll) <= TargetMs && median(close) <= TargetMs;
        std::printf("  %-22s %9.1f %9.1f %9.1f %9.1f  %s%s\n", kind.name, median(set), median(open),
                    median(scroll), median(close), within ? "within" : "ABOVE",
                    stepsDone ? "" : " (a step did not take effect: figures void)");
    }
    std::printf("set text = the startup putting the news into the text box (before the window "
                "shows);\nopen = click on \"News\" and paint; scroll = slowest of Ctrl+End, "
                "Page Up, Ctrl+Home, each painted;\nclose = closing and destroying the "
                "window.\n");
    return 0;
}

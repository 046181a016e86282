// Form_Load: what the launcher does once, before its window is first shown.

#include "Form1.h"
#include "ui_Form1.h"

#include "AppConfig.h"
#include "HttpRequest.h"
#include "HttpSession.h"
#include "NewsCache.h"
#include "UrlSource.h"

#include <QDebug>

namespace
{

// News larger than this is not news: the fetch stops reading at it, and a
// cache file too large to hold such news is not read.
constexpr std::size_t NewsByteLimit = 8 << 20;

// The news cache only decides whether the News tab blinks: trouble with it
// is told on standard error and never stops the launcher.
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

// Whether the network answers at all: any HTTP status will do, the body is
// never read. The session and the request are closed when this returns.
bool probeSucceeds(std::chrono::steady_clock::time_point deadline)
{
    const auto session =
        platform::HttpSession::open(app::Title, platform::ProxyMode::System, app::CaFile);
    if (!session)
        return false;
    platform::RequestOptions options;
    options.reload = true;
    options.noCacheWrite = true;
    options.keepConnection = true;
    options.deadline = deadline;
    return platform::HttpRequest::open(*session, app::ProbeURL, options) != nullptr;
}

} // namespace

void Form1::Form_Load(std::chrono::steady_clock::time_point networkDeadline)
{
    setWindowTitle(windowTitle() +
                   QStringLiteral(" v%1.%2.%3").arg(app::Major).arg(app::Minor).arg(app::Revision));

    const cache::NewsCache newsCache;
    tryCache([&] { newsCache.EnsureLauncherFolder(); });

    // Without news there is nothing to compare or to remember: the text box
    // keeps its design-time text and the cache file stays as it was. What
    // has not come by the deadline is no news.
    if (probeSucceeds(networkDeadline)) {
        web::FetchLimits limits;
        limits.deadline = networkDeadline;
        limits.maxBytes = NewsByteLimit;
        const web::FetchResult news = web::URLSource(QString::fromUtf8(app::NewsFeedURL),
                                                     QString::fromUtf8(app::CaFile), limits);
        if (news.succeeded) {
            ui->Text1->setText(news.text);
            // A cache file too large to be read cannot hold this news.
            bool cacheDiffers = false;
            tryCache([&] {
                if (!newsCache.NewsCacheExists())
                    return;
                if (const std::optional<QString> cached = newsCache.ReadNewsCache(NewsByteLimit))
                    ui->Label4->setText(*cached);
                else
                    cacheDiffers = true;
            });
            if (cacheDiffers || ui->Text1->text() != ui->Label4->text())
                Timer1.setEnabled(true);
            tryCache([&] { newsCache.WriteNewsCache(ui->Text1->text()); });
        } else {
            qWarning().noquote() << "News feed:" << news.errorText;
        }
    }

    // The view's profile is off the record and new at every start, so no
    // stored copy of the status page can exist: it is always fetched anew.
    // (Clearing the profile's cache right before loading, as Qt 6.4 does it,
    // races the load and leaves the page blank.)
    ui->WebBrowser1->setUrl(QUrl(QString::fromUtf8(app::StatusPageURL)));
}

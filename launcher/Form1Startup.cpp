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
// The probe always goes to the network and is never stored: libcurl keeps no
// URL cache, so no option is needed for either.
bool probeSucceeds()
{
    const auto session =
        platform::HttpSession::open(app::Title, platform::ProxyMode::System, app::CaFile);
    if (!session)
        return false;
    platform::RequestOptions options;
    options.keepConnection = true;
    return platform::HttpRequest::open(*session, app::ProbeURL, options) != nullptr;
}

} // namespace

void Form1::Form_Load()
{
    setWindowTitle(windowTitle() +
                   QStringLiteral(" v%1.%2.%3").arg(app::Major).arg(app::Minor).arg(app::Revision));

    const cache::NewsCache newsCache;
    tryCache([&] { newsCache.EnsureLauncherFolder(); });

    // Without news there is nothing to compare or to remember: the page
    // shows the news kept by the last start, or says there is none, and the
    // cache file stays as it was.
    bool fetched = false;
    if (probeSucceeds()) {
        const web::FetchResult news = web::URLSource(QString::fromUtf8(app::NewsFeedURL));
        fetched = news.succeeded;
        if (fetched)
            ui->Text1->setText(news.text);
        else
            qWarning().noquote() << "News feed:" << news.errorText;
    }
    tryCache([&] {
        if (newsCache.NewsCacheExists())
            ui->Label4->setText(newsCache.ReadNewsCache());
    });
    if (fetched) {
        if (ui->Text1->text() != ui->Label4->text())
            Timer1.setEnabled(true);
        tryCache([&] { newsCache.WriteNewsCache(ui->Text1->text()); });
    } else if (!ui->Label4->text().isEmpty()) {
        ui->Text1->setText(ui->Label4->text());
    } else {
        ui->Text1->setText(QStringLiteral("Les nouvelles n'ont pas pu être chargées."));
    }

    // The view's profile is off the record and new at every start, so no
    // stored copy of the status page can exist: it is always fetched anew.
    // (Clearing the profile's cache right before loading, as Qt 6.4 does it,
    // races the load and leaves the page blank.)
    ui->WebBrowser1->setUrl(QUrl(QString::fromUtf8(app::StatusPageURL)));
}

// Form_Load: what the launcher does once, before its window is first shown.

#include "Form1.h"
#include "ui_Form1.h"

#include "AppConfig.h"
#include "StartupCache.h"
#include "StartupNetwork.h"

#include <QDebug>

std::optional<NewsToCache> Form1::Form_Load(StartupNetwork &network)
{
    setWindowTitle(windowTitle() +
                   QStringLiteral(" v%1.%2.%3").arg(app::Major).arg(app::Minor).arg(app::Revision));

    const cache::NewsCache newsCache;
    tryCache([&] { newsCache.EnsureLauncherFolder(); });

    // The probe and the news download have been under way since the launcher
    // started; their outcome is taken here, where they would run.
    const StartupNews &startup = network.outcome();
    for (const QString &note : startup.notes)
        qWarning().noquote() << note;
    const bool fetched = startup.probeAnswered && startup.news.succeeded;
    // The site says the news kept by the last start is still its news.
    const bool unchanged = startup.probeAnswered && startup.news.notModified;
    if (fetched)
        ui->Text1->setText(startup.news.text);
    else if (startup.probeAnswered && !unchanged)
        qWarning().noquote() << "News feed:" << startup.news.errorText;

    // A cache file too large to be read cannot hold news within the bound.
    bool cacheTooLarge = false;
    bool cacheRead = false;
    tryCache([&] {
        if (!newsCache.NewsCacheExists())
            return;
        if (const std::optional<QString> cached = newsCache.ReadNewsCache(NewsByteLimit)) {
            ui->Label4->setText(*cached);
            cacheRead = true;
        } else {
            cacheTooLarge = true;
        }
    });
    // Without news there is nothing to compare or to remember: the page
    // shows the news kept by the last start, or says there is none, and the
    // cache file stays as it was. The news is cached once the window is up.
    std::optional<NewsToCache> newsToCache;
    if (fetched) {
        if (cacheTooLarge || ui->Text1->text() != ui->Label4->text())
            Timer1.setEnabled(true);
        const platform::HttpValidators &validators = startup.news.validators;
        newsToCache =
            NewsToCache{ui->Text1->text(), {validators.entityTag, validators.lastModified}};
    } else if (unchanged && cacheRead) {
        // Nothing new: nothing blinks, and the cache stays as it is.
        ui->Text1->setText(ui->Label4->text());
    } else if (!ui->Label4->text().isEmpty()) {
        ui->Text1->setText(ui->Label4->text());
    } else {
        ui->Text1->setText(QStringLiteral("Les nouvelles n'ont pas pu être chargées."));
    }

    // The view's profile is off the record and new at every start, so no
    // stored copy of the status page can exist: it is always fetched anew.
    // (Clearing the profile's cache right before loading, as Qt 6.4 does it,
    // races the load and leaves the page blank.) The view starts loading once
    // the window has been painted.
    ui->WebBrowser1->setUrl(QUrl(QString::fromUtf8(app::StatusPageURL)));
    return newsToCache;
}

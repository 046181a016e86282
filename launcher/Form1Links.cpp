// "Jouer", "Site" and the provider link: addresses handed to the desktop.
// When nothing on the desktop can take one, the player is told rather than
// left with a window that closed or a click that did nothing.

#include "Form1.h"

#include "AppConfig.h"
#include "OpenAddress.h"
#include "SchemeHandler.h"
#include "UserWarning.h"

namespace
{

// Whether the desktop took the address: something handles its scheme and
// the hand-over started.
bool handedOver(const QString &address)
{
    return platform::hasHandlerFor(platform::schemeOf(address)) && platform::openAddress(address);
}

void openInBrowser(QWidget &window, const char *utf8Address)
{
    const QString address = QString::fromUtf8(utf8Address);
    if (!handedOver(address))
        platform::showWarning(window,
                              QStringLiteral("Aucun navigateur web n'a pu ouvrir cette adresse. "
                                             "Copiez-la pour l'ouvrir vous-même :\n\n%1")
                                  .arg(address));
}

} // namespace

void Form1::Label3_Click()
{
    // A game that did not start is no reason to go: the window stays for
    // another try once Steam is there.
    if (!handedOver(QString::fromUtf8(app::PlayURL))) {
        platform::showWarning(
            *this, QStringLiteral("Le jeu n'a pas pu être lancé : Steam doit être installé sur "
                                  "cet ordinateur.\n\nInstallez Steam, puis cliquez de nouveau "
                                  "sur « Jouer »."));
        return;
    }
    close();
}

void Form1::Label5_Click()
{
    openInBrowser(*this, app::CommunitySiteURL);
}

void Form1::Label8_Click()
{
    openInBrowser(*this, app::HostingProviderURL);
}

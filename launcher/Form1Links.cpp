// "Jouer", "Site" and the provider link: addresses handed to the desktop.
// When nothing on the desktop can take one, or the hand-over fails, the
// player is told rather than left with a window that closed or a click that
// did nothing. Whether the desktop has a handler, and whether the hand-over
// started, are asked in the background, so the window goes on being served
// while the desktop answers.

#include "Form1.h"

#include "AppConfig.h"
#include "OpenAddress.h"
#include "SchemeHandler.h"
#include "UserWarning.h"

#include <functional>

namespace
{

// Hands the address to the desktop once something there is known to handle
// its scheme; then tells done, on the window's thread, whether the hand-over
// started. It is not known to have started until the desktop's opener has
// had a short while to fail, so the answer may come a moment after the
// click; the window is served all the while.
void handOver(QWidget &window, const QString &address, std::function<void(bool)> done)
{
    platform::checkHandlerFor(platform::schemeOf(address), &window,
                              [&window, address, done = std::move(done)](bool handled) {
                                  if (handled)
                                      platform::handOverAddress(address, &window, done);
                                  else
                                      done(false);
                              });
}

void openInBrowser(QWidget &window, const char *utf8Address)
{
    const QString address = QString::fromUtf8(utf8Address);
    handOver(window, address, [&window, address](bool taken) {
        if (!taken)
            platform::showWarning(window,
                                  QStringLiteral("Aucun navigateur web n'a pu ouvrir cette "
                                                 "adresse. Copiez-la pour l'ouvrir vous-même :"
                                                 "\n\n%1")
                                      .arg(address));
    });
}

} // namespace

void Form1::Label3_Click()
{
    if (playPending_)
        return;
    playPending_ = true;
    handOver(*this, QString::fromUtf8(app::PlayURL), [this](bool taken) {
        playPending_ = false;
        if (taken) {
            close();
            return;
        }
        // A game that did not start is no reason to go: the window stays for
        // another try once Steam is there.
        platform::showWarning(
            *this, QStringLiteral("Le jeu n'a pas pu être lancé : Steam doit être installé sur "
                                  "cet ordinateur.\n\nInstallez Steam, puis cliquez de nouveau "
                                  "sur « Jouer »."));
    });
}

void Form1::Label5_Click()
{
    openInBrowser(*this, app::CommunitySiteURL);
}

void Form1::Label8_Click()
{
    openInBrowser(*this, app::HostingProviderURL);
}

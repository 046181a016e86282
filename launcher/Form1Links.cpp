// "Jouer", "Site" and the provider link: addresses handed to the desktop.

#include "Form1.h"

#include "AppConfig.h"
#include "OpenAddress.h"

namespace
{
QUrl address(const char *text)
{
    return QUrl(QString::fromUtf8(text), QUrl::StrictMode);
}
} // namespace

void Form1::Label3_Click()
{
    platform::openAddress(address(app::PlayURL));
    close();
}

void Form1::Label5_Click()
{
    platform::openAddress(address(app::CommunitySiteURL));
}

void Form1::Label8_Click()
{
    platform::openAddress(address(app::HostingProviderURL));
}

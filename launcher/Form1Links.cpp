// "Jouer", "Site" and the provider link: addresses handed to the desktop.

#include "Form1.h"

#include "AppConfig.h"
#include "OpenAddress.h"

// The addresses go to the desktop exactly as configured; whether it opened
// them is not the launcher's concern.

void Form1::Label3_Click()
{
    platform::openAddress(QString::fromUtf8(app::PlayURL));
    close();
}

void Form1::Label5_Click()
{
    platform::openAddress(QString::fromUtf8(app::CommunitySiteURL));
}

void Form1::Label8_Click()
{
    platform::openAddress(QString::fromUtf8(app::HostingProviderURL));
}

// The yardstick of the startup benchmark: the least a Qt WebEngine program
// does to show the status page in a window of the launcher's size. It uses
// the launcher's web view, so it trusts the same certificate authorities and
// pays for the same off-the-record profile, and nothing else.

#include "AppConfig.h"
#include "SilentWebView.h"

#include <QApplication>
#include <QUrl>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    platform::SilentWebView view;
    view.setFixedSize(718, 380);
    view.setUrl(QUrl(QString::fromUtf8(app::StatusPageURL)));
    view.show();
    return application.exec();
}

#include "Application.h"

#include "AppConfig.h"

#include <QFont>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>

#include <exception>

#include <cstdio>
#include <cstdlib>

namespace platform
{

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QString::fromUtf8(app::Title));
    setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(app::Major).arg(app::Minor).arg(app::Revision));
    setDesktopFileName(QString::fromUtf8(app::DesktopFileName));
    // The launcher speaks French, and so does anything the web engine still
    // says itself: it takes its language from the default locale when it
    // starts.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    installFontSubstitutes();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        reportRunTimeError(QString::fromLocal8Bit(error.what()));
        exit(1);
    }
    return false;
}

void installFontSubstitutes()
{
    // The layout is measured for Arial's metrics. Liberation Sans has the
    // same metrics and is a dependency of the package, so the window looks
    // the same on every machine; fonts that merely happen to be installed
    // (Microsoft Sans Serif, say, whose metrics differ) are not asked for.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
}

void reportRunTimeError(const QString &message)
{
    QMessageBox::critical(nullptr, QString::fromUtf8(app::Title), message);
}

void endProcessNow(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

void showCentred(QWidget &window)
{
    if (const QScreen *screen = window.screen())
        window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                               screen->availableGeometry()));
    window.show();
}

} // namespace platform

// tolvern-server-status: publishes the game server's state as a JSON file
// that launchers read over HTTPS, so that one program asks the game server
// rather than every launcher. See PublisherArguments.h for the command line
// and StatusDocument.h for the document.

#include "PublisherArguments.h"
#include "StatusPublisher.h"
#include "TerminationSignals.h"

#include <QCoreApplication>

#include <cstdio>

namespace
{

// Bad arguments, as the manual page says.
constexpr int UsageExit = 2;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Before any thread starts (the name lookup's), so that none takes the
    // signals.
    statuspublisher::TerminationSignals termination;
    if (!termination.valid()) {
        std::fprintf(stderr, "tolvern-server-status: cannot watch SIGTERM and SIGINT\n");
        return 1;
    }

    const statuspublisher::ParsedArguments parsed =
        statuspublisher::parseArguments(QCoreApplication::arguments());
    if (std::holds_alternative<statuspublisher::HelpAsked>(parsed)) {
        std::fputs(statuspublisher::usageText().toUtf8().constData(), stdout);
        return 0;
    }
    if (const auto *error = std::get_if<statuspublisher::ArgumentError>(&parsed)) {
        std::fprintf(stderr, "tolvern-server-status: %s\n",
                     error->message.toLocal8Bit().constData());
        return UsageExit;
    }

    statuspublisher::StatusPublisher publisher(std::get<statuspublisher::PublisherOptions>(parsed));
    QObject::connect(&termination, &statuspublisher::TerminationSignals::received, &app,
                     &QCoreApplication::quit);
    publisher.start();
    return QCoreApplication::exec();
}

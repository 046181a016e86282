/*
 * Turns an EngineFailure into the headline, explanation and retry offer that a StatusNotice shows
 * in the view's place. Each case calls tell once and returns. The first five cases share a
 * headline for a display that never started, and the two renderer cases have one of their own. The
 * retry flag always comes from retryHelps, so whether the button appears depends on the failure
 * alone and not on the text of its case.
 */
#include "EngineFailure.h"

#include "StatusNotice.h"

namespace platform
{
namespace
{

// What is not installed does not come back by trying again.
bool retryHelps(EngineFailure failure)
{
    // Only these two are passing conditions of a running engine. NotBuilt, NoModule, NoHelper and
    // RunAsRoot need the build, the install or the user to change, and CannotRestart needs the
    // launcher started anew, so none of them gets the button.
    return failure == EngineFailure::StartFailed || failure == EngineFailure::RenderingStopped;
}

} // namespace

void tellFailure(StatusNotice &notice, EngineFailure failure)
{
    // The headline of the first five cases, where the engine never got as far as showing the
    // status.
    const QString cannotShow = QStringLiteral("Le status du serveur ne peut pas être affiché.");
    switch (failure) {
    case EngineFailure::NotBuilt:
        notice.tell(cannotShow,
                    QStringLiteral("Cette version du launcher n'affiche pas les pages web. "
                                   "Le bouton « Site » de l'accueil ouvre le site de la "
                                   "communauté dans votre navigateur."),
                    retryHelps(failure));
        return;
    case EngineFailure::NoModule:
        notice.tell(cannotShow,
                    QStringLiteral("Un fichier du launcher manque ou est endommagé. "
                                   "Réinstallez le launcher."),
                    retryHelps(failure));
        return;
    case EngineFailure::NoHelper:
        notice.tell(cannotShow,
                    QStringLiteral("Le programme d'affichage web du launcher "
                                   "(QtWebEngineProcess) est introuvable. "
                                   "Réinstallez le launcher."),
                    retryHelps(failure));
        return;
    case EngineFailure::RunAsRoot:
        notice.tell(cannotShow,
                    QStringLiteral("Le launcher a été ouvert en tant qu'administrateur (root), "
                                   "ce que l'affichage web refuse pour votre sécurité. "
                                   "Ouvrez-le avec votre compte habituel."),
                    retryHelps(failure));
        return;
    case EngineFailure::StartFailed:
        notice.tell(cannotShow,
                    QStringLiteral("L'affichage web n'a pas pu démarrer. "
                                   "Réessayez dans un instant."),
                    retryHelps(failure));
        return;
    case EngineFailure::RenderingStopped:
        // The renderer cases get a headline of their own, since the display ran and then stopped
        // rather than never starting.
        notice.tell(QStringLiteral("L'affichage du status s'est arrêté."),
                    QStringLiteral("La page s'est arrêtée deux fois de suite, peut-être faute "
                                   "de mémoire. Fermez les programmes dont vous n'avez pas "
                                   "besoin, puis réessayez."),
                    retryHelps(failure));
        return;
    case EngineFailure::CannotRestart:
        // The engine's helper processes can be gone for good (killed, or
        // replaced by an update): a reload then ends at once, whatever the
        // memory.
        notice.tell(QStringLiteral("L'affichage du status s'est arrêté."),
                    QStringLiteral("L'affichage web du launcher ne peut pas redémarrer. "
                                   "Fermez le launcher et ouvrez-le de nouveau pour revoir le "
                                   "status du serveur."),
                    retryHelps(failure));
        return;
    }
}

} // namespace platform

#pragma once

// Whether an address that the status page opens in a new window goes to the
// desktop.

#include <QUrl>

namespace platform
{

class PlayerClicks;

enum class HandOver {
    // Handed to the desktop, in answer to the player's click.
    Allowed,
    // The web engine saw no user gesture behind the window.
    NoUserGesture,
    // Not a web address: it would start some other program.
    NotWebAddress,
    // Plain HTTP, from a page that came over HTTPS.
    LeavesHttps,
    // No fresh click of the player's is left for it.
    NoPlayerClick,
};

// Both the engine and the launcher must have seen the player act: the engine
// marks the window as opened in answer to a user gesture (which a key press
// in a text field or a right click also gives), and a fresh click of the
// player's (PlayerClicks) stands behind it. Every window the engine lets
// through takes the player's click, so one click answers one window at most.
HandOver JudgeHandOver(const QUrl &address, bool userInitiated, bool onHttps, PlayerClicks &clicks);

} // namespace platform

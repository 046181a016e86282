/*
 * Checks a window request in a fixed order and names the first reason it fails.
 */
#include "HandOverGate.h"

#include "AddressPolicy.h"
#include "PlayerClicks.h"

namespace platform
{

HandOver JudgeHandOver(const QUrl &address, bool userInitiated, bool onHttps, PlayerClicks &clicks)
{
    if (!userInitiated)
        return HandOver::NoUserGesture;
    // Taken before the address checks, so a refused address still uses up the click.
    const bool clicked = clicks.take();
    if (!IsWebAddress(address))
        return HandOver::NotWebAddress;
    if (LeavesHttps(address, onHttps))
        return HandOver::LeavesHttps;
    return clicked ? HandOver::Allowed : HandOver::NoPlayerClick;
}

} // namespace platform

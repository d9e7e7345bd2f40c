// The lobby's upgrade screen: a card per upgrade (engine, top speed, brakes, steering) with
// its level pips, the car's value now and after the next level and the price button; the
// NOS-and-turbo and no-damage cards; and the effects and sounds of a purchase on the stand.
#pragma once

#include "customisation/Upgrade.h"

namespace gh {

class UIScreen;

namespace lobby_scene {
struct Lobby;
}

// Builds the shop inside `screen` (below its title) and returns its component, for
// LobbyManager::Upgrade_Script. Needs the lobby controller and the garage of `l`.
Upgrade& BuildUpgradeShop(lobby_scene::Lobby& l, UIScreen& screen);

}  // namespace gh

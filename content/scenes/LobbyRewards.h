// The lobby's rewards: the gifts panel (daily gift days, social rewards, rating and the
// studio's site), the buttons that open it, the watch-for-coins control with its notices,
// and the content rating that advertising waits for.
#pragma once

namespace gh {

class Object;

namespace lobby_scene {

struct Lobby;

// `canvas` is the lobby's root canvas; the HUD's coin display must exist already.
void BuildLobbyRewards(Lobby& l, Object& canvas);

}  // namespace lobby_scene
}  // namespace gh

// The paint studio's screen of the "Lobby" scene: the title row with the price and the
// Apply key, eleven tabs over their panels of swatches, finish spheres, vinyl, rim and
// tyre pictures and sliders, the "not available" notice, and the studio component wired
// to all of them, to the lobby camera's eight viewpoints and to the spray over the car.
#pragma once

namespace gh {

class UIScreen;

namespace lobby_scene {

struct Lobby;

void BuildStudioScreen(Lobby& l, UIScreen& screen);

}  // namespace lobby_scene
}  // namespace gh

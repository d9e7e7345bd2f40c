// The test track, a driving scene built in code: a grass field with an asphalt pad, ramps
// and a ring road, crates to knock over, the test car as the registered player vehicle
// and a chase camera. Not part of the game's build list positions: appended after them.
#pragma once

namespace gh {

class Engine;
class Scene;

void BuildTestTrackScene(Scene& scene);
// Makes the test car loadable and appends "TestTrack" to the build list.
void RegisterTestTrack(Engine& engine);

}  // namespace gh

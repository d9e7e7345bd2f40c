// Runs an engine for a stretch of game time in whole frames, as a display would.
#pragma once

namespace gh {
class Engine;
}  // namespace gh

namespace gh::test {

// Whole frames of `step` seconds (a 60 Hz display by default) for at least `seconds`.
void RunFrames(Engine& engine, double seconds, double step = 1.0 / 60.0);

}  // namespace gh::test

// The game's content: the build list of scenes and the resources loaded by path.
// Every scene and template the game knows is registered here.
#pragma once

namespace gh {

class Engine;

// Fills the build list (positions as the game expects them) and the resource loaders.
void RegisterContent(Engine& engine);

// Where the JSON data assets live: next to the executable in an installed build,
// else the source tree's content/data.
const char* DefaultDataRoot();

}  // namespace gh

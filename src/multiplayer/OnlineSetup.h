// Sets up the game's networking at start-up: the engine's NetworkService pointed at the
// server given as HOST:PORT, or, when none is given, at an embedded server started on
// loopback (on the default port when free). The app calls it once, before any scene loads.
#pragma once

#include <string_view>

namespace gh {

class Engine;

// `serverAddress` is the --server option ("HOST:PORT", or empty). False (logged) when the
// address is malformed or no embedded server could start; the game then runs offline.
bool SetUpOnline(Engine& engine, std::string_view serverAddress);

}  // namespace gh

// Sets up the game's networking at start-up: the engine's NetworkService pointed at the
// server given as HOST:PORT, or, when none is given, at an embedded server started on
// loopback (on the default port when free). The app calls it once, before any scene loads.
#pragma once

#include <string_view>

namespace gh {

class Engine;
class NetworkService;

// `serverAddress` is the --server option ("HOST:PORT", or empty). False (logged) when the
// address is malformed or no embedded server could start; the game then runs offline.
// Online rooms create the player's car through `net` and then let the held messages in.
void AddOnlineCarSpawner(Engine& engine, NetworkService& net);

bool SetUpOnline(Engine& engine, std::string_view serverAddress);

}  // namespace gh

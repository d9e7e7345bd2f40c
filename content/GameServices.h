// The engine services the game runs with, registered once at start in the order their
// frame hooks run: the platform's, then the run switches, the profile, the wheel catalogue,
// the vehicle link and the location pictures. The stores (PlainPrefs, SecureFilePrefs) and the
// networking service come first, from the caller, which knows where they live.
#pragma once

namespace gh {

class Engine;

void AddGameServices(Engine& engine);

}  // namespace gh

// The platform's engine services, registered in the order their frame hooks run: input,
// tweens, alerts, the UI, quality, the renderer, audio, and the vehicle controller's
// registry, settings and camera shakes. The game adds its own on top (content's
// AddGameServices); a test of a game folder registers these and the few it needs.
#pragma once

namespace gh {

class Engine;

void AddPlatformServices(Engine& engine);

}  // namespace gh

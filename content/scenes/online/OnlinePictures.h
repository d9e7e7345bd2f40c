// The pictures online play shows, drawn in code: one per map for the room browser
// ("Maps/<picture field>") and the emotes ("Emotes/1" to "Emotes/6").
#pragma once

namespace gh {

class Resources;

struct OnlinePictures {
  static constexpr int kEmoteCount = 6;
  static void Register(Resources& resources);
};

}  // namespace gh

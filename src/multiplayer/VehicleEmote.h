// The emote picture over a car: shown for 3 seconds from each request, with the picture
// "Emotes/<n>". Shown on this client only. Lives on every car template beside its vehicle
// controller.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class VehicleEmote : public Component {
  GH_COMPONENT(VehicleEmote)
 public:
  static constexpr float kShowSeconds = 3.f;

  bool IsEmote = false;         // the request flag
  std::int32_t EmoteIndex = 0;  // the last emote shown
  Ref<Object> Emote;            // over the car, with an image; hidden at start
  Ref<Object> EmoteImg;         // not used

  // Shows emote `index` when a request is set; hides the picture 3 s later.
  void EmoteChanging(int index);

  void Start() override;

  static void Reflect(TypeBuilder<VehicleEmote>& t);

 private:
  Routine HideLater();
};

}  // namespace gh

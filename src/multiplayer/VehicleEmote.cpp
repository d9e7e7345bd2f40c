/*
 * Shows an emote picture over a limited time. EmoteChanging acts only while IsEmote is set and
 * clears it, so further calls are ignored until it is set again; HideLater then switches the
 * object off.
 */
#include "multiplayer/VehicleEmote.h"

#include <string>

#include "platform/core/Object.h"
#include "platform/ui/UIImage.h"

namespace gh {

void VehicleEmote::Reflect(TypeBuilder<VehicleEmote>& t) {
  t.Method("EmoteChanging", &VehicleEmote::EmoteChanging)
      .Field("EmoteIndex", &VehicleEmote::EmoteIndex)
      .Field("IsEmote", &VehicleEmote::IsEmote)
      .Getter("shown", [](const VehicleEmote* e) -> nlohmann::json {
        return e && e->Emote && e->Emote->ActiveSelf();
      });
}

void VehicleEmote::Start() {
  if (Object* emote = Emote.Get()) emote->SetActive(false);
}

void VehicleEmote::EmoteChanging(int index) {
  if (!IsEmote) return;
  if (Object* emote = Emote.Get()) {
    emote->SetActive(true);
    // The index becomes the texture's path, so 4 gives "Emotes/4"; it is not checked against any
    // range.
    if (UIImage* image = emote->GetComponentInChildren<UIImage>(true))
      image->texture = TextureRef{"Emotes/" + std::to_string(index), nullptr};
  }
  IsEmote = false;
  EmoteIndex = index;
  StartRoutine(HideLater());
}

Routine VehicleEmote::HideLater() {
  co_await WaitSeconds{kShowSeconds};
  if (Object* emote = Emote.Get()) emote->SetActive(false);
}

}  // namespace gh

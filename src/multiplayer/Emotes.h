// The emote buttons of an online room's driving screen: each shows its picture over the
// player's own car.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class Emotes : public Component {
  GH_COMPONENT(Emotes)
 public:
  void OnEmote(int index);
  // The buttons are for rooms: outside one their bar hides itself.
  void Start() override;

  static void Reflect(TypeBuilder<Emotes>& t) { t.Method("OnEmote", &Emotes::OnEmote); }
};

}  // namespace gh

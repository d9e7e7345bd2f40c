/*
 * Passes an emote button's index to the VehicleEmote on the player's current car, and switches its
 * own object off at start when the game is not online.
 */
#include "multiplayer/Emotes.h"

#include "multiplayer/VehicleEmote.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/RunMode.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace gh {

void Emotes::Start() {
  if (!GetEngine().Require<RunMode>().isOnlineGame) GetObject().SetActive(false);
}

void Emotes::OnEmote(int index) {
  VehicleController* car = GetEngine().Require<VehicleRegistry>().PlayerVehicle();
  VehicleEmote* emote = car ? car->GetObject().GetComponent<VehicleEmote>() : nullptr;
  // Without a player car, or without that component on it, the press does nothing.
  if (emote == nullptr) return;
  emote->IsEmote = true;
  emote->EmoteChanging(index);
}

}  // namespace gh

/*
 * Carries a car's wheels and paint between players as a flat property table and sets the car up by
 * its role. The serializers and the readers share the same keys, and a reader returns nothing if a
 * key it needs is absent. Start sorts the car into the player's own, another player's, or one
 * outside a room. For another player's car a routine waits, reads the owner's custom properties
 * into the received fields, and then copies those to the car's components and applies them.
 */
#include "multiplayer/PlayerVehicleSync.h"

#include <array>

#include "multiplayer/PlayerInfoTag.h"
#include "multiplayer/RoomPlayersManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/NetworkService.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleNetworkSync.h"

namespace gh {
namespace {

using Wheels = VehicleWheelManager::Settings;
using Looks = CarEdits::Properties;

// The int32 entries of each record, in table order (the float and bool ones are placed by
// hand where they sit).
struct IntKey {
  const char* key;
  // A pointer to member lets writer and reader loop over the same rows: r.*k.field is read in one
  // and assigned in the other.
  std::int32_t Looks::*field;
};
// A row added here is both sent and required: GetCarEditsProperties rejects a table that lacks its
// key.
constexpr std::array<IntKey, 11> kLooksIntsBeforeOffsets = {{
    {"ce_smk", &Looks::smokeColor},
    {"ce_wc", &Looks::windowsColor},
    {"ce_wt", &Looks::windowsTransparency},
    {"ce_gc", &Looks::glassColor},
    {"ce_gt", &Looks::glassTransparency},
    {"ce_ct1", &Looks::carTexture1},
    {"ce_ct2", &Looks::carTexture2},
    {"ce_sp", &Looks::spoiler},
    {"ce_sc", &Looks::scoop},
    {"ce_spc", &Looks::spoilerColor},
    {"ce_scc", &Looks::scoopColor},
}};
constexpr std::array<IntKey, 5> kLooksIntsAfterOffsets = {{
    {"ce_cb1mt", &Looks::carBody1MaterialType},
    {"ce_cb2mt", &Looks::carBody2MaterialType},
    {"ce_cb1c", &Looks::carBody1Color},
    {"ce_cb2c", &Looks::carBody2Color},
    {"ce_em", &Looks::Emotes},
}};
// The position in this array is the component index of diskColor, so the order must stay r, g, b,
// a.
constexpr std::array<const char*, 4> kDiskColour = {"vwm_dc_r", "vwm_dc_g", "vwm_dc_b", "vwm_dc_a"};

}  // namespace

void PlayerVehicleSync::Reflect(TypeBuilder<PlayerVehicleSync>& t) {
  t.Getter("owner", [](const PlayerVehicleSync* s) -> nlohmann::json {
     // A missing view or a view without an owner reads as null, which differs from an owner with
     // an empty nickname.
     const NetworkView* view = s ? s->networkView.Get() : nullptr;
     const Player* owner = view ? view->Owner() : nullptr;
     return owner ? nlohmann::json(owner->nickname) : nlohmann::json(nullptr);
   }).Getter("isMine", [](const PlayerVehicleSync* s) -> nlohmann::json {
    const NetworkView* view = s ? s->networkView.Get() : nullptr;
    return view ? nlohmann::json(view->IsMine()) : nlohmann::json(nullptr);
  });
}

// ---------------------------------------------------------------- the table

net::PropertyTable PlayerVehicleSync::GetSerializedVehicleWheelsSettings(const Wheels& s) {
  net::PropertyTable t;
  t.Set("vwm_tsi", s.tireSizeIndex);
  t.Set("vwm_tmi", s.tireMaterialIndex);
  t.Set("vwm_di", s.diskIndex);
  for (int c = 0; c < 4; ++c) t.Set(kDiskColour[static_cast<std::size_t>(c)], s.diskColor[c]);
  t.Set("vwm_dmi", s.diskMaterialIndex);
  return t;
}

net::PropertyTable PlayerVehicleSync::GetSerializedCarEditsProperties(const Looks& r) {
  net::PropertyTable t;
  for (const IntKey& k : kLooksIntsBeforeOffsets) t.Set(k.key, r.*k.field);
  t.Set("ce_off", r.offsetFront);
  t.Set("ce_ofr", r.offsetRear);
  for (const IntKey& k : kLooksIntsAfterOffsets) t.Set(k.key, r.*k.field);
  t.Set("ce_emA", r.EmoteIsActive);
  return t;
}

std::optional<Wheels> PlayerVehicleSync::GetVehicleWheelSettings(const net::PropertyTable& t) {
  Wheels s;
  const auto tsi = t.GetInt("vwm_tsi");
  const auto tmi = t.GetInt("vwm_tmi");
  const auto di = t.GetInt("vwm_di");
  // One absent key rejects the whole record, so a caller never gets published wheels mixed with
  // defaults.
  if (!tsi || !tmi || !di) return std::nullopt;
  // Optionals keep an absent channel apart from a channel published as 0.
  std::array<std::optional<float>, 4> colour;
  for (std::size_t c = 0; c < 4; ++c) colour[c] = t.GetFloat(kDiskColour[c]);
  for (std::size_t c = 0; c < 4; ++c) {
    if (!colour[c]) return std::nullopt;
    s.diskColor[static_cast<int>(c)] = *colour[c];
  }
  const auto dmi = t.GetInt("vwm_dmi");
  if (!dmi) return std::nullopt;
  s.tireSizeIndex = *tsi;
  s.tireMaterialIndex = *tmi;
  s.diskIndex = *di;
  s.diskMaterialIndex = *dmi;
  return s;
}

std::optional<Looks> PlayerVehicleSync::GetCarEditsProperties(const net::PropertyTable& t) {
  Looks r;
  // Generic because the two key arrays differ in length (11 and 5) and so in type. It stops at the
  // first absent key; r is then half filled, but the callers below return nothing and drop it.
  const auto readInts = [&](const auto& keys) {
    for (const IntKey& k : keys) {
      const auto v = t.GetInt(k.key);
      if (!v) return false;
      r.*k.field = *v;
    }
    return true;
  };
  if (!readInts(kLooksIntsBeforeOffsets)) return std::nullopt;
  const auto front = t.GetFloat("ce_off");
  if (!front) return std::nullopt;
  const auto rear = t.GetFloat("ce_ofr");
  if (!rear) return std::nullopt;
  r.offsetFront = *front;
  r.offsetRear = *rear;
  if (!readInts(kLooksIntsAfterOffsets)) return std::nullopt;
  const auto active = t.GetBool("ce_emA");
  if (!active) return std::nullopt;
  r.EmoteIsActive = *active;
  return r;
}

net::PropertyTable PlayerVehicleSync::GetSerializedCar(const Object& car) {
  const VehicleWheelManager* wheels = car.GetComponent<VehicleWheelManager>();
  const CarEdits* edits = car.GetComponent<CarEdits>();
  // A car without one of the components sends default values for it, so the table still holds
  // every key the readers require: 8 for the wheels and 19 for the looks.
  net::PropertyTable table =
      GetSerializedVehicleWheelsSettings(wheels ? wheels->defaultSettings : Wheels{});
  // The vwm_ and ce_ prefixes keep the two sets of keys apart, so merging overwrites nothing.
  table.Merge(GetSerializedCarEditsProperties(edits ? edits->properties : Looks{}));
  return table;
}

// ---------------------------------------------------------------- the car

void PlayerVehicleSync::Start() {
  Object& car = GetObject();
  networkView = car.GetComponent<NetworkView>();
  vehicleNetworkSync = car.GetComponent<VehicleNetworkSync>();
  carController = car.GetComponent<VehicleController>();
  const NetworkService* net = GetEngine().Find<NetworkService>();
  PlayerInfoTag* tag = playerInfo.Get();
  NetworkView* view = networkView.Get();
  // All four conditions must hold; a car that misses one is treated as offline at the end of this
  // method.
  if (net != nullptr && net->InRoom() && view != nullptr && view->IsNetworked()) {
    // Done before the ownership test, so the player's own car is registered as well as the others.
    if (RoomPlayersManager* players = RoomPlayersManager::Instance(GetEngine()))
      players->AddPlayer(view);
    if (VehicleNetworkSync* sync = vehicleNetworkSync.Get()) sync->SetEnabled(true);
    view->SetEnabled(true);
    // The own car already has its look, so it skips the remote properties; its name plate and line
    // are hidden while the tag object itself is left alone.
    if (view->IsMine()) {
      if (tag != nullptr) {
        if (Object* line = tag->verticalLine ? &tag->verticalLine->GetObject() : nullptr)
          line->SetActive(false);
        if (Object* plate = tag->nameBackground ? &tag->nameBackground->GetObject() : nullptr)
          plate->SetActive(false);
      }
      return;
    }
    // Runs on by itself, so the name tag below appears without waiting for the paint and wheels.
    StartRoutine(WaitAndApplyRemoteProperties());
    if (tag != nullptr) {
      const Player* owner = view->Owner();
      if (Text* name = tag->playerNameText.Get()) name->text = owner ? owner->nickname : "";
      tag->GetObject().SetActive(true);
      tag->SetEnabled(true);
    }
    return;
  }
  // Outside a room nothing feeds these parts, so the tag, the movement sync and the view are all
  // switched off.
  if (tag != nullptr) {
    tag->GetObject().SetActive(false);
    tag->SetEnabled(false);
  }
  if (VehicleNetworkSync* sync = vehicleNetworkSync.Get()) sync->SetEnabled(false);
  if (view != nullptr) view->SetEnabled(false);
}

Routine PlayerVehicleSync::WaitAndApplyRemoteProperties() {
  co_await WaitEndOfFrame{};
  // The owner's table is read after both waits rather than in Start, so the car gets whatever the
  // table holds by then.
  co_await WaitSeconds{kShortWait};
  GetPlayerRemoteProperties();
  ApplyPlayerRemoteProperties();
}

void PlayerVehicleSync::GetPlayerRemoteProperties() {
  // Cleared first, so each early return below leaves nothing for ApplyPlayerRemoteProperties to
  // apply.
  receivedWheels.reset();
  receivedAppearance.reset();
  const NetworkView* view = networkView.Get();
  const Player* owner = view ? view->Owner() : nullptr;
  if (owner == nullptr) return;
  auto wheels = GetVehicleWheelSettings(owner->customProperties);
  if (!wheels) {
    Log::Info("multiplayer: ", owner->nickname, "'s wheels are not published; left as loaded");
    return;
  }
  // Checked before anything is stored: wheels without paint leave both fields empty, and the car
  // keeps its loaded look as a whole.
  auto looks = GetCarEditsProperties(owner->customProperties);
  if (!looks) {
    Log::Info("multiplayer: ", owner->nickname, "'s paint is not published; left as loaded");
    return;
  }
  receivedWheels = *wheels;
  receivedAppearance = *looks;
}

void PlayerVehicleSync::ApplyPlayerRemoteProperties() {
  if (receivedWheels)
    if (VehicleWheelManager* wheels = GetObject().GetComponent<VehicleWheelManager>()) {
      // The settings go in before ApplySettings, which takes no arguments and works from the
      // component's own state.
      wheels->defaultSettings = *receivedWheels;
      wheels->ApplySettings();
    }
  if (receivedAppearance)
    if (CarEdits* edits = GetObject().GetComponent<CarEdits>()) {
      edits->properties = *receivedAppearance;
      edits->Apply();
    }
  // Emptied after use, so applying again without a new read changes nothing on the car.
  receivedWheels.reset();
  receivedAppearance.reset();
}

}  // namespace gh

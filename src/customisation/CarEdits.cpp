/*
 * Reads a car's appearance record from the plain store and puts it on the car. Start gives the
 * order: open the secure store, note where the wheel colliders stand, Load, Apply, then the tuning
 * stats. Load fills only the record, and Apply turns it into material, texture, visibility and
 * position changes through small helpers. The colour lookups return nothing but leave their result
 * in shared working colours, so each must run just before the step that uses it. FixedUpdate keeps
 * the gear label current on its own.
 */
#include "customisation/CarEdits.h"

#include <cmath>
#include <string_view>

#include "customisation/AppearanceStores.h"
#include "customisation/PaintFinish.h"
#include "customisation/PaintPalette.h"
#include "customisation/VehicleLink.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"

namespace gh {

namespace {

constexpr std::string_view kVinylPrefix = "Cars_Picture/";

// The record's stored keys in load order: prefix, then the field it fills.
struct IntKey {
  std::string_view prefix;
  std::int32_t CarEdits::Properties::*field;
};
struct FloatKey {
  std::string_view prefix;
  float CarEdits::Properties::*field;
};
using P = CarEdits::Properties;

// The 17 keys in the order they are read: smoke .. scoop colour, the two offsets, then
// the finishes and colours of the body zones.
constexpr IntKey kKeysBeforeOffsets[] = {
    {"Smoke_Color", &P::smokeColor},
    {"Windows_Color", &P::windowsColor},
    {"Windows_Transparency", &P::windowsTransparency},
    {"Glass_Color", &P::glassColor},
    {"Glass_Transparency", &P::glassTransparency},
    {"CarTexture_1", &P::carTexture1},
    {"CarTexture_2", &P::carTexture2},
    {"Spoiler", &P::spoiler},
    {"SpoilerColor", &P::spoilerColor},
    {"Scoop", &P::scoop},
    {"ScoopColor", &P::scoopColor},
};
constexpr FloatKey kOffsetKeys[] = {
    {"OffsetFront", &P::offsetFront},
    {"OffsetRear", &P::offsetRear},
};
constexpr IntKey kKeysAfterOffsets[] = {
    {"CarBody_1_MaterialType", &P::carBody1MaterialType},
    {"CarBody_2_MaterialType", &P::carBody2MaterialType},
    {"CarBody_1", &P::carBody1Color},
    {"CarBody_2", &P::carBody2Color},
};

// Joins the two with no separator: "Spoiler" and a car named "Car1" give "SpoilerCar1". Renaming
// the object therefore makes Load look under different keys.
std::string Key(std::string_view prefix, const std::string& car) {
  std::string key(prefix);
  key += car;
  return key;
}

// The material in `slot` of `renderer`, as this renderer's own copy; null when either
// is missing (the step that needs it is then skipped).
Material* SlotMaterial(MeshRenderer* renderer, int slot) {
  // A negative slot has to be caught before the cast, which would turn it into a huge index.
  if (!renderer || slot < 0) return nullptr;
  return renderer->MaterialInstance(static_cast<std::size_t>(slot)).get();
}

void SetColour(Material* material, glm::u8vec4 colour) {
  if (material) material->SetColor("_Color", PaintPalette::ToFloat(colour));
}

void Show(const Ref<Object>& part, bool on) {
  if (Object* o = part.Get()) o->SetActive(on);
}

void WarnPalette(int index, std::string_view what) {
  Log::Warning("appearance: palette index ", index, " for ", what,
               " is not 0-12; the colour stays as it was");
}

nlohmann::json ColourJson(glm::vec4 c) {
  return {c.r, c.g, c.b, c.a};
}
nlohmann::json ColourJson(glm::u8vec4 c) {
  return {c.r, c.g, c.b, c.a};
}
// A working colour as the driver reads it: four channels, null without a component.
template <auto colour>
nlohmann::json ColourField(const CarEdits* c) {
  return c ? ColourJson(c->*colour) : nullptr;
}

}  // namespace

nlohmann::json CarEdits::Properties::ToJson() const {
  return {{"smokeColor", smokeColor},
          {"windowsColor", windowsColor},
          {"windowsTransparency", windowsTransparency},
          {"glassColor", glassColor},
          {"glassTransparency", glassTransparency},
          {"carTexture1", carTexture1},
          {"carTexture2", carTexture2},
          {"spoiler", spoiler},
          {"scoop", scoop},
          {"spoilerColor", spoilerColor},
          {"scoopColor", scoopColor},
          {"offsetFront", offsetFront},
          {"offsetRear", offsetRear},
          {"carBody1MaterialType", carBody1MaterialType},
          {"carBody2MaterialType", carBody2MaterialType},
          {"carBody1Color", carBody1Color},
          {"carBody2Color", carBody2Color},
          {"Emotes", Emotes},
          {"EmoteIsActive", EmoteIsActive}};
}

const std::string& CarEdits::CarName() const {
  return GetObject().Name();
}

// --- start and every physics step

void CarEdits::Start() {
  // Called for its opening effect, as the result is dropped. In an online room Load returns before
  // it reaches the secure store, so this is the call that opens it there.
  AppearanceStores::Secure(GetEngine());
  // Has to come before Apply, which shifts the colliders; read afterwards, the base would already
  // contain the offset.
  CaptureColliderBase();
  Load();
  Apply();
  // Although Apply has already queued the smoke colour, these values land first, because
  // SetSmokeLater waits a second.
  VehicleLink::Of(GetEngine()).LoadStats(GetObject());
  const Scene* active = GetEngine().ActiveScene();
  if (active && active->Name() == "Lobby") PlaySpoilerAnimation();
}

// Writes the label only when the text differs. Without a label or a known gear, the last text
// stays.
void CarEdits::FixedUpdate() {
  Text* label = GearText.Get();
  if (!label) return;
  const auto gear = VehicleLink::Of(GetEngine()).CurrentGear(GetObject());
  if (!gear) return;
  std::string shown = std::to_string(*gear);
  if (shown != label->text) label->text = std::move(shown);
}

// --- loading

void CarEdits::Load() {
  const PlainPrefs& plain = AppearanceStores::Plain(GetEngine());
  const std::string& car = CarName();
  // The field's present value serves as the default, so a key that is not stored changes nothing.
  // On a fresh component that leaves the initialiser, such as 2 for smokeColor; on a repeated Load
  // it leaves whatever the record held before.
  for (const IntKey& k : kKeysBeforeOffsets)
    properties.*k.field = plain.GetInt(Key(k.prefix, car), properties.*k.field);
  for (const FloatKey& k : kOffsetKeys)
    properties.*k.field = plain.GetFloat(Key(k.prefix, car), properties.*k.field);
  for (const IntKey& k : kKeysAfterOffsets)
    properties.*k.field = plain.GetInt(Key(k.prefix, car), properties.*k.field);

  // In an online room loading ends here, so neither the steering helper nor the damage switch is
  // touched.
  if (AppearanceStores::IsOnlineGame(GetEngine())) return;
  const SecureFilePrefs& secure = AppearanceStores::Secure(GetEngine());
  VehicleLink& link = VehicleLink::Of(GetEngine());
  const std::string steeringKey = Key("Steering", car);
  // Tests for the key and not for a non-zero value, so a stored strength of 0 is still used
  // instead of the template's default.
  if (secure.HasKey(steeringKey)) {
    link.SetSteeringHelper(GetObject(), secure.GetFloat(steeringKey, 0.f));
  } else {
    StartRoutine(SetSteeringHelperLater());
  }
  // The key's presence alone decides, whatever its value. It carries no car name, so one entry
  // applies to every car loaded outside an online room.
  if (secure.HasKey("Damageable")) link.DisableDamage(GetObject());
}

Routine CarEdits::SetSteeringHelperLater() {
  co_await WaitSeconds{0.05f};
  // Steering_Helper is read after the wait, so a change made during those 0.05 seconds still
  // counts.
  VehicleLink::Of(GetEngine()).SetSteeringHelper(GetObject(), Steering_Helper);
}

// --- palette lookups

void CarEdits::GetColor(int index) {
  if (auto c = PaintPalette::At(index)) {
    TheColor = *c;
  } else {
    WarnPalette(index, "a body zone or part");
  }
}

// Takes red, green and blue from the palette and alpha from the low 8 bits of val: 300 gives 44,
// and -1 gives 255.
void CarEdits::GetColor2(int index, int val) {
  if (auto c = PaintPalette::At(index)) {
    TheColor2 = glm::u8vec4(glm::u8vec3(*c), static_cast<std::uint8_t>(val & 0xFF));
  } else {
    WarnPalette(index, "glass");
  }
}

void CarEdits::GetColor3(int index) {
  if (auto c = PaintPalette::At(index)) {
    TheColor3 = PaintPalette::ToFloat(*c);
  } else {
    WarnPalette(index, "tyre smoke");
  }
}

// --- finishes

void CarEdits::SetMaterialSolid(Material& Mtrl) {
  PaintFinish::SetSolid(Mtrl);
}
void CarEdits::SetMaterialMetalic(Material& Mtrl) {
  PaintFinish::SetMetallic(Mtrl);
}
void CarEdits::SetMaterialMate(Material& Mtrl) {
  PaintFinish::SetMatte(Mtrl);
}
void CarEdits::SetMaterialChrome(Material& Mtrl) {
  PaintFinish::SetChrome(Mtrl);
}

// --- applying the record

void CarEdits::Apply() {
  if (!baseCaptured_) CaptureColliderBase();
  // 1. Smoke, handed to the controller a second later (after the restored tuning values).
  GetColor3(properties.smokeColor);
  // The routine reads TheColor3 when it wakes, not now, so another GetColor3 within that second
  // changes the colour it sends.
  StartRoutine(SetSmokeLater());
  // 2-3. Glass.
  ApplyGlass(WindowGlass.Get(), Windows_Index, properties.windowsColor,
             properties.windowsTransparency, WinColor);
  ApplyGlass(LightGlass.Get(), Light_Index, properties.glassColor, properties.glassTransparency,
             GlassColor);
  // 4-5. Vinyls.
  ApplyVinyl(CarColor1.Get(), CarColor1_Index, properties.carTexture1, MainTexture_Name);
  ApplyVinyl(CarColor2.Get(), CarColor2_Index, properties.carTexture2, MainTexture_Name2);
  // 6-9. Add-on parts and their colours.
  ApplySpoiler();
  ApplyScoop();
  SetSpoiler_Color();
  SetScoop_Color();
  // 10. Track offsets.
  ApplyOffsets();
  // 11-14. Finishes and colours of the body zones.
  ApplyFinish(CarColor1.Get(), CarColor1_Index, properties.carBody1MaterialType);
  ApplyFinish(CarColor2.Get(), CarColor2_Index, properties.carBody2MaterialType);
  ApplyBodyColour(CarColor1.Get(), CarColor1_Index, properties.carBody1Color);
  ApplyBodyColour(CarColor2.Get(), CarColor2_Index, properties.carBody2Color);
}

Routine CarEdits::SetSmokeLater() {
  co_await WaitSeconds{1.f};
  VehicleLink::Of(GetEngine()).SetSmokeColor(GetObject(), 0, TheColor3);
}

void CarEdits::ApplyGlass(MeshRenderer* glass, int slot, int colour, int transparency,
                          glm::u8vec4& last) {
  // The lookup comes before the material check, so TheColor2 changes even on a car without this
  // glass.
  GetColor2(colour, transparency);
  Material* material = SlotMaterial(glass, slot);
  if (!material) return;
  SetColour(material, TheColor2);
  // After a successful lookup this equals TheColor2. After a failed one TheColor2 still has its
  // old alpha, and combining its RGB with the new transparency is what brings the new alpha to the
  // material in the second SetColour.
  last = glm::u8vec4(glm::u8vec3(TheColor2), static_cast<std::uint8_t>(transparency & 0xFF));
  SetColour(material, last);
}

void CarEdits::ApplyVinyl(MeshRenderer* zone, int slot, int texture, const std::string& ownName) {
  // Returning here keeps the vinyl the material already has; going on would replace it, even with
  // an empty texture.
  if (texture == -1) return;
  // Texture 3 loads "Cars_Picture/3", while 99 with an own name of "Flames" loads
  // "Cars_Picture/Flames".
  const std::string path =
      std::string(kVinylPrefix) + (texture == kOwnVinyl ? ownName : std::to_string(texture));
  // A missing texture is logged once by the resource loader and clears the zone's vinyl.
  std::shared_ptr<Texture> picture = GetEngine().GetResources().Load<Texture>(path);
  if (Material* material = SlotMaterial(zone, slot)) material->SetTexture("_MainTex", picture);
}

void CarEdits::ApplySpoiler() {
  const int v = properties.spoiler;
  if (v != 1) Show(OwnSpoiler, false);
  // Hides all add-ons first, so at most one spoiler is visible whatever was shown before.
  for (const Ref<Object>& addOn : Spoilers) Show(addOn, false);
  if (v == 0) return;
  if (v == 1) {
    Show(OwnSpoiler, true);
    return;
  }
  // Values 0 and 1 are taken, so add-ons start at 2: value 3 means Spoilers[1]. A value of -1
  // gives add-on -3, which fails the range check and shows nothing, but without the warning.
  const int addOn = v - 2;
  if (addOn >= 0 && addOn < static_cast<int>(Spoilers.size()) && Spoilers[addOn]) {
    Show(Spoilers[addOn], true);
  } else if (v != -1) {
    Log::Warning("appearance: ", CarName(), " has no add-on spoiler ", addOn, " (spoiler value ", v,
                 "); no spoiler is shown");
  }
}

void CarEdits::ApplyScoop() {
  const int s = properties.scoop;
  if (s == kScoopUnchanged || s == kScoopUnchanged2) return;
  for (const Ref<Object>& scoop : Scoops) Show(scoop, false);
  // Unlike the spoiler value, this one indexes the list directly. A value outside the list, or an
  // empty entry, leaves all scoops hidden and logs a warning.
  if (s >= 0 && s < static_cast<int>(Scoops.size()) && Scoops[s]) {
    Show(Scoops[s], true);
  } else {
    Log::Warning("appearance: ", CarName(), " has no scoop ", s, "; no scoop is shown");
  }
}

// Colours material `slot` of the renderer on `part`'s first child with TheColor; a part
// without that child, renderer or material is left as it is.
void CarEdits::PaintSlot(Object* part, std::size_t slot) {
  Transform* child = part ? part->GetTransform().Child(0) : nullptr;
  auto* renderer = child ? child->GetObject().GetComponent<MeshRenderer>() : nullptr;
  SetColour(SlotMaterial(renderer, static_cast<int>(slot)), TheColor);
}

// Paints the add-on spoilers whether they are shown or hidden, so the result does not depend on
// which one ApplySpoiler chose.
void CarEdits::SetSpoiler_Color() {
  GetColor(properties.spoilerColor);
  // Spoiler 0 takes the colour in material 2, spoiler 1 in material 1, spoiler 2 in 0.
  constexpr std::size_t kSlots[] = {2, 1, 0};
  for (std::size_t i = 0; i < 3; ++i) {
    // The first gap ends the loop: if Spoilers[0] is unset, spoilers 1 and 2 keep their colour
    // too.
    if (i >= Spoilers.size() || !Spoilers[i]) return;
    PaintSlot(Spoilers[i].Get(), kSlots[i]);
  }
}

void CarEdits::SetScoop_Color() {
  GetColor(properties.scoopColor);
  if (Scoops.empty() || !Scoops[0]) return;
  // Scoop 0 is two halves, each with its renderer on a first child.
  for (std::size_t k = 0; k < 2; ++k) {
    // The half is child k of the scoop, and PaintSlot goes one level further down to that half's
    // own first child.
    Transform* half = Scoops[0]->GetTransform().Child(k);
    // A missing half ends only this loop; scoops 1 and 2 are still painted.
    if (!half) break;
    PaintSlot(&half->GetObject(), 0);
  }
  for (std::size_t i = 1; i < 3; ++i) {
    if (i >= Scoops.size() || !Scoops[i]) return;
    PaintSlot(Scoops[i].Get(), 0);
  }
}

void CarEdits::CaptureColliderBase() {
  // Front left, front right, rear left, rear right: ApplyOffsets pairs its moves with base_ by
  // index, so both arrays must keep this order. An axle with fewer than two colliders leaves null
  // entries.
  const Ref<Object>* sources[4] = {
      FrontWheelColliders.size() > 0 ? &FrontWheelColliders[0] : nullptr,
      FrontWheelColliders.size() > 1 ? &FrontWheelColliders[1] : nullptr,
      RearWheelColliders.size() > 0 ? &RearWheelColliders[0] : nullptr,
      RearWheelColliders.size() > 1 ? &RearWheelColliders[1] : nullptr,
  };
  for (std::size_t i = 0; i < 4; ++i) {
    Object* collider = sources[i] ? sources[i]->Get() : nullptr;
    base_[i].collider.Reset(collider);
    base_[i].x = collider ? collider->GetTransform().LocalPosition().x : 0.f;
  }
  baseCaptured_ = true;
}

void CarEdits::ApplyOffsets() {
  auto offset = [this](float v, std::string_view which) {
    // A NaN or infinity would otherwise go straight into the collider's position; 0 puts it back
    // at its base instead.
    if (std::isfinite(v)) return v;
    Log::Warning("appearance: ", CarName(), " has a ", which,
                 " offset that is not a number; using 0");
    return 0.f;
  };
  const float front = offset(properties.offsetFront, "front");
  const float rear = offset(properties.offsetRear, "rear");
  // Left colliders move towards -X, right ones towards +X; height and length stay.
  const float moves[4] = {-front, front, -rear, rear};
  for (std::size_t i = 0; i < 4; ++i) {
    Object* collider = base_[i].collider.Get();
    // The first missing collider ends the whole loop, so without a front right one the rear pair
    // does not move either.
    if (!collider) return;
    Transform& t = collider->GetTransform();
    glm::vec3 p = t.LocalPosition();
    // Measured from the captured base and not from the present position, so repeated calls do not
    // add up. With front bases at -0.75 and 0.75, an offset of 0.05 gives -0.80 and 0.80 each
    // time.
    p.x = base_[i].x + moves[i];
    t.SetLocalPosition(p);
  }
}

// The finish goes onto this renderer's own material copy. An unknown code only logs a warning.
void CarEdits::ApplyFinish(MeshRenderer* zone, int slot, int code) {
  Material* material = SlotMaterial(zone, slot);
  if (!material) return;
  if (!PaintFinish::Apply(*material, code))
    Log::Warning("appearance: finish code ", code, " is not 0-3; the finish stays as it was");
}

void CarEdits::ApplyBodyColour(MeshRenderer* zone, int slot, int colour) {
  GetColor(colour);
  SetColour(SlotMaterial(zone, slot), TheColor);
}

void CarEdits::PlaySpoilerAnimation() {
  // Any stored spoiler value for this car, even 1 for its own spoiler, prevents the animation. The
  // store is asked directly because properties.spoiler cannot tell a stored -1 from the default.
  if (AppearanceStores::Plain(GetEngine()).HasKey(Key("Spoiler", CarName()))) return;
  Object* deployer = SpoilerAnimator.Get();
  if (!deployer) return;
  // Animator and sound are independent: a deployer with only one of them still plays that one.
  if (auto* animator = deployer->GetComponent<Animator>()) animator->Play(Spoiler_AnimationName);
  if (auto* sound = deployer->GetComponent<AudioSource>()) sound->Play();
}

// --- driver

void CarEdits::Reflect(TypeBuilder<CarEdits>& t) {
  // The driver finds these members by the strings given here, so renaming a C++ member does not
  // change the name a command uses.
  t.Method("Load", &CarEdits::Load)
      .Method("Apply", &CarEdits::Apply)
      .Method("GetColor", &CarEdits::GetColor)
      .Method("GetColor3", &CarEdits::GetColor3)
      .Method("SetSpoiler_Color", &CarEdits::SetSpoiler_Color)
      .Method("SetScoop_Color", &CarEdits::SetScoop_Color)
      .Method("PlaySpoilerAnimation", &CarEdits::PlaySpoilerAnimation)
      .Method("DoAtLobby", &CarEdits::DoAtLobby)
      .Getter(
          "properties",
          [](const CarEdits* c) -> nlohmann::json { return c ? c->properties.ToJson() : nullptr; })
      .Getter("TheColor", ColourField<&CarEdits::TheColor>)
      .Getter("TheColor2", ColourField<&CarEdits::TheColor2>)
      .Getter("TheColor3", ColourField<&CarEdits::TheColor3>)
      .Getter("WinColor", ColourField<&CarEdits::WinColor>)
      .Getter("GlassColor", ColourField<&CarEdits::GlassColor>);
  // Adds the inherited template fields to the same builder, which makes them reachable on CarEdits
  // as if declared there.
  CarTemplateFields::Reflect(t);
}

}  // namespace gh

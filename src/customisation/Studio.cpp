/*
 * Runs the studio's shared frame (opening, tabs, camera flights, marks and Apply), while six panel
 * objects, each given this studio, carry out the picks. StudioStart takes the car from the garage,
 * binds the sliders and lets LoadUI turn the stored selections into marks; `visit` holds those
 * selections and the once-per-visit slider flags. The car is reached through references that are
 * tested on each use, so the shared helpers store nothing and answer null or false when no car is
 * on show. FixedUpdate follows a change of car in the garage and moves the camera.
 */
#include "customisation/Studio.h"

#include <cmath>

#include "customisation/AppearanceStores.h"
#include "customisation/CarEdits.h"
#include "customisation/PaintPalette.h"
#include "customisation/StudioMarks.h"
#include "customisation/VehicleWheelManager.h"
#include "lobby/CarManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleTuningApi.h"

namespace gh {

namespace {

// Scene references may be unset; an empty one is passed over.
void Show(const Ref<Object>& o, bool on) {
  if (Object* object = o.Get()) object->SetActive(on);
}

}  // namespace

// Each panel receives the studio while it is still being built. The panels are declared after the
// public references and working values, which therefore already exist at that point; keep that
// order.
Studio::Studio()
    : paint_(*this),
      glass_(*this),
      lights_(*this),
      kit_(*this),
      wheels_(*this),
      suspension_(*this) {}

Studio::~Studio() = default;

// --- what the panels share

CarEdits* Studio::Edits() const {
  return carEdits.Get();
}

VehicleWheelManager* Studio::Wheels() const {
  Object* car = TheCar.Get();
  auto* wheels = car ? car->GetComponent<VehicleWheelManager>() : nullptr;
  // A switched-off component reads as none, so Apply does not save it and the wheel tabs show the
  // notice.
  return wheels && wheels->Enabled() ? wheels : nullptr;
}

VehicleController* Studio::Controller() const {
  Object* car = TheCar.Get();
  return car ? car->GetComponent<VehicleController>() : nullptr;
}

PlainPrefs& Studio::Plain() const {
  return AppearanceStores::Plain(GetEngine());
}

void Studio::StoreInt(std::string_view prefix, int value) const {
  // The car's name is part of the key, so each named car keeps its own selections; without a car
  // the value is dropped.
  if (CarEdits* edits = Edits()) Plain().SetInt(StudioVisit::Key(prefix, edits->CarName()), value);
}

void Studio::StoreFloat(std::string_view prefix, float value) const {
  if (CarEdits* edits = Edits())
    Plain().SetFloat(StudioVisit::Key(prefix, edits->CarName()), value);
}

// The key's presence answers, not its value, so a stored 0 still counts as a selection.
bool Studio::HasStored(std::string_view prefix) const {
  CarEdits* edits = Edits();
  return edits && Plain().HasKey(StudioVisit::Key(prefix, edits->CarName()));
}

bool Studio::HasZone2() const {
  CarEdits* edits = Edits();
  return edits && edits->CarColor2;
}

bool Studio::HasWindowGlass() const {
  CarEdits* edits = Edits();
  return edits && edits->WindowGlass;
}

bool Studio::HasLightGlass() const {
  CarEdits* edits = Edits();
  return edits && edits->LightGlass;
}

bool Studio::HasBodyKit() const {
  CarEdits* edits = Edits();
  // One spoiler or one scoop is enough for the tab to be available.
  return edits && (!edits->Spoilers.empty() || !edits->Scoops.empty());
}

// --- palette lookups

void Studio::GetColor(int index) {
  if (auto c = PaintPalette::At(index)) TheColor = *c;
}

// Only the low 8 bits of `val` become the alpha: 255 is opaque, and 300 would give 44.
void Studio::GetColor2(int index, int val) {
  if (auto c = PaintPalette::At(index))
    TheColor2 = glm::u8vec4(glm::u8vec3(*c), static_cast<std::uint8_t>(val & 0xFF));
}

void Studio::GetColor3(int index, int val) {
  if (auto c = PaintPalette::At(index))
    TheColor3 = glm::u8vec4(glm::u8vec3(*c), static_cast<std::uint8_t>(val & 0xFF));
}

void Studio::GetColor4(int index) {
  if (auto c = PaintPalette::At(index)) TheColor4 = PaintPalette::ToFloat(*c);
}

// --- opening

void Studio::Start() {
  StudioStart();
}

// AtStart has to precede LoadUI, which reads the car that AtStart takes from the garage.
void Studio::StudioStart() {
  FlyTo(StudioViewpoint::CarColor1);
  AtStart();
  BindSliders();
  LoadUI();
  GetEngine().GetResources().ReleaseUnusedAssets();
}

// The sliders call their handlers through one binding each, however often the studio opens.
void Studio::BindSliders() {
  if (slidersBound_) return;
  // The flag is raised before binding and an unset slider is skipped, so the slider references
  // must be in place when the studio first opens.
  slidersBound_ = true;
  // Listeners hold a Ref and test it on each call instead of capturing `this`, so a slider that
  // outlasts the studio calls nothing.
  Ref<Studio> self(this);
  const auto bind = [&self](Slider* slider, auto handler) {
    if (!slider) return;
    slider->onValueChanged.AddListener([self, handler](float value) {
      if (Studio* s = self.Get()) handler(*s, value);
    });
  };
  bind(WindowsTransparency.Get(), [](Studio& s, float) { s.ValueWindowsChangeCheck(); });
  bind(GlassTransparency.Get(), [](Studio& s, float) { s.ValueGlassChangeCheck(); });
  bind(FrontOffset.Get(), [](Studio& s, float) { s.ValueFrontOffsetChangeCheck(); });
  bind(RearOffset.Get(), [](Studio& s, float) { s.ValueRearOffsetChangeCheck(); });
  // The value is truncated to an index, 2.9 becoming 2. Converting a NaN, an infinity or an
  // out-of-range float to int is undefined; the first two are replaced by 0.
  bind(wheelSizeSlider.Get(), [](Studio& s, float value) {
    s.SetWheelSizeIndex(std::isfinite(value) ? static_cast<int>(value) : 0);
  });
}

// Both references change together, so `carEdits` belongs to `TheCar`; a null car clears both.
void Studio::SetCar(Object* car) {
  TheCar.Reset(car);
  carEdits.Reset(car ? car->GetComponent<CarEdits>() : nullptr);
}

void Studio::AtStart() {
  const CarManager* garage = CarManager_Script.Get();
  // Without a garage the car set earlier stays; a garage with no car clears it, and the working
  // indices then keep their old values.
  if (garage) SetCar(garage->THECAR.Get());
  CarEdits* edits = Edits();
  if (!edits) return;
  CarColor1_Index = edits->CarColor1_Index;
  CarColor2_Index = edits->CarColor2_Index;
  Windows_Index = edits->Windows_Index;
  Light_Index = edits->Light_Index;
}

void Studio::ResetAllToZero() {
  // A fresh visit also lowers the first-visit flags, so the tabs set their sliders again. The
  // selections are gone until LoadLasts reads them back.
  visit = StudioVisit{};
  isSpoiler = false;
  Scoop_LastIndex = kScoopToggleReset;
  WindowsOrig.reset();
  GlassOrig.reset();
  if (Text* price = PriceText.Get()) price->text = "0";
  // The light colour lists are not among these; LoadUI marks them anew for any car, stored choice
  // or not.
  for (const Marks* list :
       {&Applieds_Of_CarBody1,    &Applieds_Of_CarBody2,    &Applieds_Of_CarColo1,
        &Applieds_Of_CarColo2,    &Applieds_Of_CarTex1,     &Applieds_Of_CarTex2,
        &Applieds_Of_WindowColor, &Applieds_Of_GlassColor,  &Applieds_Of_Tyers,
        &Applieds_Of_Rims,        &Applieds_Of_RimsColor,   &Applieds_Of_RimsMaterial,
        &Applieds_Of_SmokeColor,  &Applieds_Of_Spoilers,    &Applieds_Of_Scoops,
        &Choosens_Of_CarColo1,    &Choosens_Of_CarColo2,    &Choosens_Of_CarTex1,
        &Choosens_Of_CarTex2,     &Choosens_Of_WindowColor, &Choosens_Of_GlassColor,
        &Choosens_Of_Tyers,       &Choosens_Of_Rims,        &Choosens_Of_RimsColor,
        &Choosens_Of_SmokeColor,  &Choosens_Of_Spoilers,    &Choosens_Of_Scoops})
    StudioMarks::HideAll(*list);
}

void Studio::LoadLasts() {
  if (CarEdits* edits = Edits()) visit.LoadLasts(Plain(), edits->CarName());
}

void Studio::LoadUI() {
  CarEdits* edits = Edits();
  if (!edits) return;  // nothing on show: the panels stay as they are
  Show(OwnVinyl1, !edits->MainTexture_Name.empty());
  Show(OwnVinyl2, !edits->MainTexture_Name2.empty());
  // The own-vinyl buttons show the car's own vinyl.
  const auto picture = [](const Ref<Object>& button, const std::string& name) {
    UIImage* image = button ? button->GetComponent<UIImage>() : nullptr;
    if (image && !name.empty()) image->SetTexture("Cars_Picture/" + name);
  };
  picture(OwnVinyl1, edits->MainTexture_Name);
  picture(OwnVinyl2, edits->MainTexture_Name2);
  // Everything below reads `visit`, so the stored selections must be loaded before the first mark
  // is set.
  LoadLasts();
  Log::Debug("studio: zone 1 vinyl last picked ", visit.CarTexture1_Last);

  // On loading, the applied and the chosen mark sit on the same entry; later picks can move the
  // chosen one away.
  const auto both = [this](const Marks& applied, const Marks& chosen, int index) {
    OnChangeApplied(applied, index);
    OnChangeChoosed(chosen, index);
  };
  // A selection without a stored key is not marked. The finish buttons are images, so their choice
  // is shown by tint instead of by a mark object.
  if (HasStored("CarMaterialType1_Last")) {
    OnChangeApplied(Applieds_Of_CarBody1, visit.CarMaterialType1_Last);
    OnChangeChoosed2(CarColor1_MaterialTypes, visit.CarMaterialType1_Last);
  }
  if (HasStored("CarMaterialType2_Last")) {
    OnChangeApplied(Applieds_Of_CarBody2, visit.CarMaterialType2_Last);
    OnChangeChoosed2(CarColor2_MaterialTypes, visit.CarMaterialType2_Last);
  }
  if (HasStored("CarColor1_Last"))
    both(Applieds_Of_CarColo1, Choosens_Of_CarColo1, visit.CarColor1_Last);
  if (HasStored("CarColor2_Last"))
    both(Applieds_Of_CarColo2, Choosens_Of_CarColo2, visit.CarColor2_Last);
  if (HasStored("CarTexture1_Last"))
    both(Applieds_Of_CarTex1, Choosens_Of_CarTex1, visit.CarTexture1_Last);
  if (HasStored("CarTexture2_Last"))
    both(Applieds_Of_CarTex2, Choosens_Of_CarTex2, visit.CarTexture2_Last);
  if (HasStored("WindowsColor_Last"))
    both(Applieds_Of_WindowColor, Choosens_Of_WindowColor, visit.WindowsColor_Last);
  if (HasStored("GlassColor_Last"))
    both(Applieds_Of_GlassColor, Choosens_Of_GlassColor, visit.GlassColor_Last);
  // Palette index 2 is {255, 255, 255}, the mark shown for headlights and smoke when no choice is
  // stored.
  constexpr int kWhite = 2;
  both(Applieds_Of_LightColor, Choosens_Of_LightColor,
       HasStored("LightColor_Last") ? visit.LightColor_Last : kWhite);
  // Fetched directly and not through Wheels(), so that a switched-off component still supplies its
  // defaults.
  const VehicleWheelManager* wheels =
      TheCar ? TheCar->GetComponent<VehicleWheelManager>() : nullptr;
  // The condition guards the dereference: `wheels` is read only when no key is stored, and then
  // the test has shown it to be non-null. The rim marks below rely on the same pattern.
  if (HasStored("Tire_Last") || wheels)
    both(Applieds_Of_Tyers, Choosens_Of_Tyers,
         HasStored("Tire_Last") ? visit.Tire_Last : wheels->Default_TireMaterial);
  if (HasStored("Rim_Last") || wheels)
    both(Applieds_Of_Rims, Choosens_Of_Rims,
         HasStored("Rim_Last") ? visit.Rim_Last : wheels->Default_Rim);
  if (HasStored("RimColor_Last"))
    both(Applieds_Of_RimsColor, Choosens_Of_RimsColor, visit.RimColor_Last);
  if (HasStored("RimMaterial_Last")) {
    OnChangeApplied(Applieds_Of_RimsMaterial, visit.RimMaterial_Last);
    OnChangeChoosed2(Choosens_Of_RimsMaterial, visit.RimMaterial_Last);
  }
  both(Applieds_Of_SmokeColor, Choosens_Of_SmokeColor,
       HasStored("SmokeColor_Last") ? visit.SmokeColor_Last : kWhite);
  if (HasStored("Spoiler_Last"))
    both(Applieds_Of_Spoilers, Choosens_Of_Spoilers, visit.Spoiler_Last);
  if (HasStored("Scoop_Last")) both(Applieds_Of_Scoops, Choosens_Of_Scoops, visit.Scoop_Last);
}

// --- marks

void Studio::OnChangeChoosed(const Marks& list, int index) {
  StudioMarks::Choose(list, index);
}

void Studio::OnChangeChoosed2(const Buttons& list, int index) {
  StudioMarks::Tint(list, index);
}

void Studio::OnChangeApplied(const Marks& list, int index) {
  // The list is cleared first, so passing kNone leaves it without a mark.
  StudioMarks::HideAll(list);
  // A successful mark hides both own-vinyl marks, whichever list it belongs to, and the tests
  // below bring back those that still hold. A new tyre mark, for example, hides zone 1's own-vinyl
  // mark, which returns at once if CarTexture1_Last is still kOwnVinyl.
  if (index != StudioMarks::kNone && StudioMarks::Choose(list, index)) {
    Show(Applied_OwnTex1, false);
    Show(Applied_OwnTex2, false);
  }
  CarEdits* edits = Edits();
  if (!edits) return;
  // A zone wears its own vinyl when that was the last pick, or when nothing is stored and the car
  // names a texture of its own.
  const auto ownApplied = [this, edits](const char* key, int last, const std::string& own) {
    return last == CarEdits::kOwnVinyl || (!HasStored(key) && !own.empty());
  };
  if (ownApplied("CarTexture1_Last", visit.CarTexture1_Last, edits->MainTexture_Name))
    Show(Applied_OwnTex1, true);
  if (ownApplied("CarTexture2_Last", visit.CarTexture2_Last, edits->MainTexture_Name2))
    Show(Applied_OwnTex2, true);
  Log::Debug("studio: zone 1 vinyl applied ", visit.CarTexture1_Last);
  Log::Debug("studio: zone 2 vinyl applied ", visit.CarTexture2_Last);
}

// --- Apply and leaving

void Studio::Apply() {
  if (VehicleController* controller = Controller()) VehicleTuningApi::SaveStats(*controller);
  if (VehicleWheelManager* wheels = Wheels()) wheels->Save();
  // This wipes the visit and most marks; LoadUI must follow, as it reads the stored keys again and
  // sets the applied marks on the latest picks.
  ResetAllToZero();
  LoadUI();
}

// Puts the frame back to tab 0 for the next opening: first tab tinted, first panel shown, notice
// hidden. The flight is stopped where it is, and headlights left on by the light tab go off.
void Studio::SetActiving_False() {
  for (const Ref<UIImage>& tab : MainItems)
    if (UIImage* image = tab.Get()) image->color = StudioMarks::kTabTint;
  if (!MainItems.empty() && MainItems[0]) MainItems[0]->color = StudioMarks::kSelectedTint;
  for (const Ref<Object>& panel : Panels) Show(panel, false);
  if (!Panels.empty()) Show(Panels[0], true);
  Show(NotAvailAble, false);
  flight.Stop();
  if (VehicleController* controller = Controller(); controller && controller->HeadlightsOn())
    controller->SetHeadlightsOn(false);
}

// --- tabs and the camera

void Studio::ShowNotice(bool on) {
  Show(NotAvailAble, on);
}

void Studio::SetFirstVisitSlider(bool& done, Slider* slider, float value) {
  if (done) return;
  // The flag belongs to the visit, so coming back to a tab keeps the slider where the player left
  // it. It is raised even when the slider is unset.
  done = true;
  if (slider) slider->SetValue(value);
}

void Studio::OnMainItems(int index) {
  // Tabs run from 0 to 10; any other index returns before anything on screen changes.
  if (index < 0 || index >= kTabCount) {
    Log::Warning("studio: there is no tab ", index);
    return;
  }
  // The notice is hidden for every tab first; the cases below show it again when the car lacks the
  // part.
  ShowNotice(false);
  for (const Ref<UIImage>& tab : MainItems)
    if (UIImage* image = tab.Get()) image->color = StudioMarks::kTabTint;
  for (const Ref<Object>& panel : Panels) Show(panel, false);
  const auto i = static_cast<std::size_t>(index);
  // The lists are filled in the scene and may be shorter than the tab count, so each is checked
  // for itself.
  if (i < MainItems.size() && MainItems[i]) MainItems[i]->color = StudioMarks::kSelectedTint;
  if (i < Panels.size()) Show(Panels[i], true);
  // The headlight tab lights the beams, so that their colour shows on the set.
  if (VehicleController* controller = Controller();
      controller && controller->HeadlightsOn() != (index == 4))
    controller->SetHeadlightsOn(index == 4);

  CarEdits* edits = Edits();
  const bool wheelsOff = !Wheels();
  switch (index) {
    case 0:
      FlyTo(StudioViewpoint::CarColor1);
      break;
    case 1:
      FlyTo(StudioViewpoint::CarColor2);
      if (!HasZone2()) ShowNotice(true);
      break;
    case 2:
      FlyTo(StudioViewpoint::Windows);
      if (!HasWindowGlass()) ShowNotice(true);
      if (edits)
        SetFirstVisitSlider(visit.cntTest1, WindowsTransparency.Get(),
                            static_cast<float>(edits->properties.windowsTransparency));
      break;
    case 3:
      FlyTo(StudioViewpoint::GlassLight);
      if (!HasLightGlass()) ShowNotice(true);
      if (edits)
        SetFirstVisitSlider(visit.cntTest2, GlassTransparency.Get(),
                            static_cast<float>(edits->properties.glassTransparency));
      break;
    case 4:
      FlyTo(StudioViewpoint::GlassLight);
      break;
    case 5: {
      FlyTo(StudioViewpoint::TireRim);
      const VehicleWheelManager* wheels = Wheels();
      // Only a switched-on wheel component sets the size slider, from the stored size or else the
      // default. Without one the flag stays down, and a later visit to the tab can still set it.
      if (wheels)
        SetFirstVisitSlider(
            visit.cntTest3, TireSize_Slider.Get(),
            static_cast<float>(HasStored("TireSize_Last") ? visit.TireSize_Last
                                                          : wheels->Default_TireSize));
      if (wheelsOff) ShowNotice(true);
      break;
    }
    case 6:
    case 7:
      FlyTo(StudioViewpoint::TireRim);
      if (wheelsOff) ShowNotice(true);
      break;
    case 8:
      FlyTo(StudioViewpoint::Smoke);
      if (VehicleController* controller = Controller()) {
        controller->StartEngine();
        VehicleTuningApi::SetSmokeParticles(*controller, true);
      }
      if (edits) Log::Debug("studio: smoke tab on ", edits->CarName());
      break;
    case 9:
      FlyTo(StudioViewpoint::Suspension);
      // The offset sliders place the colliders taken here.
      GetWheelCollidersDefaultValues();
      break;
    case 10:
      FlyTo(StudioViewpoint::SpoilerScoop);
      if (!HasBodyKit()) ShowNotice(true);
      break;
    default:
      break;
  }
}

void Studio::CamPosBoolsFale() {
  // Ends the flight without choosing a new viewpoint; unlike FlyTo, it plays the sound on every
  // call.
  flight.Stop();
  if (AudioSource* sound = CameraSound.Get()) sound->Play();
}

// A new flight plays the camera sound once, as it sets off.
void Studio::FlyTo(StudioViewpoint to) {
  // Asked before Start, so that it tells of the flight under way. Going from tab 3 to tab 4 in
  // mid-flight stays silent, as both use GlassLight.
  const bool already = flight.Flying(to);
  flight.Start(to);
  if (AudioSource* sound = CameraSound.Get(); sound && !already) sound->Play();
}

StudioCameraFlight::Positions Studio::Viewpoints() const {
  // The positions are matched by place, not by name, so this order must stay in step with
  // StudioCameraFlight::Positions.
  return {CarColor1_CamPos, CarColor2_CamPos,    Tire_Rim_RimColor_CamPos,
          Windows_CamPos,   Glass_Light_CamPos,  Suspension_CamPos,
          Smoke_CamPos,     Spoiler_Scoop_CamPos};
}

void Studio::FixedUpdate() {
  if (const CarManager* garage = CarManager_Script.Get();
      garage && garage->THECAR.Get() != TheCar.Get()) {
    // Only the references follow the garage here; the working indices and the marks keep the
    // former car's state until AtStart and LoadUI run.
    SetCar(garage->THECAR.Get());
  }
  Object* camera = MainCamera.Get();
  if (!camera) return;
  // The viewpoints are collected again for each step, so a position changed during a flight
  // reaches the next one.
  flight.Step(camera->GetTransform(), Viewpoints(), GetEngine().GetTime().FixedDeltaTime());
}

}  // namespace gh

// The paint studio: eleven tabs of pick lists that change the garage car's looks (body
// paint, finish and vinyls of two zones, glass, headlights, smoke, spoiler and scoop,
// wheels, track offsets). Every pick shows on the car at once and is stored at once, in
// the appearance or wheel keys and in a last-selection key that drives the marks; each
// tab flies the lobby camera to its viewpoint. Apply re-saves and moves the applied marks.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "customisation/StudioBodyKitPanel.h"
#include "customisation/StudioCameraFlight.h"
#include "customisation/StudioGlassPanel.h"
#include "customisation/StudioLightsPanel.h"
#include "customisation/StudioPaintPanel.h"
#include "customisation/StudioSuspensionPanel.h"
#include "customisation/StudioVisit.h"
#include "customisation/StudioWheelPanel.h"
#include "lobby/LobbyPanels.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class AudioSource;
class Button;
class CarEdits;
class CarManager;
class Material;
class PlainPrefs;
class Slider;
class Text;
class Texture;
class UIImage;
class VehicleController;
class VehicleWheelManager;

class Studio : public Component, public IPaintStudio {
  GH_COMPONENT(Studio)

 public:
  static constexpr int kTabCount = 11;
  static constexpr int kScoopToggleReset = 99;  // no scoop shown yet in this visit
  static constexpr int kScoopDropped = 20;      // the shown scoop was picked again

  using Marks = std::vector<Ref<Object>>;
  using Buttons = std::vector<Ref<UIImage>>;

  Studio();
  ~Studio() override;

  // --- references set in the scene
  Ref<CarManager> CarManager_Script;
  std::vector<Ref<UIImage>> MainItems;  // the tab buttons' images, tab 0 to 10
  std::vector<Ref<Object>> Panels;
  Ref<Object> NotAvailAble;
  Ref<Object> MainCamera;
  glm::vec3 CarColor1_CamPos{0.f}, CarColor2_CamPos{0.f}, Windows_CamPos{0.f},
      Glass_Light_CamPos{0.f}, Tire_Rim_RimColor_CamPos{0.f}, Smoke_CamPos{0.f},
      Suspension_CamPos{0.f}, Spoiler_Scoop_CamPos{0.f};
  Ref<AudioSource> CameraSound;
  Ref<Object> OwnVinyl1, OwnVinyl2;
  Ref<Object> Applied_OwnTex1, Applied_OwnTex2;
  Buttons CarColor1_MaterialTypes, CarColor2_MaterialTypes;  // finish codes 0 to 3
  Ref<Object> SmokeParticle;                                 // the spray after a colour pick
  Ref<Text> PriceText;
  Marks Applieds_Of_CarBody1, Applieds_Of_CarBody2, Applieds_Of_CarColo1, Applieds_Of_CarColo2,
      Applieds_Of_CarTex1, Applieds_Of_CarTex2, Applieds_Of_WindowColor, Applieds_Of_GlassColor,
      Applieds_Of_LightColor, Applieds_Of_Tyers, Applieds_Of_Rims, Applieds_Of_RimsColor,
      Applieds_Of_RimsMaterial, Applieds_Of_SmokeColor, Applieds_Of_Spoilers, Applieds_Of_Scoops;
  Marks Choosens_Of_CarColo1, Choosens_Of_CarColo2, Choosens_Of_CarTex1, Choosens_Of_CarTex2,
      Choosens_Of_WindowColor, Choosens_Of_GlassColor, Choosens_Of_LightColor, Choosens_Of_Tyers,
      Choosens_Of_Rims, Choosens_Of_RimsColor, Choosens_Of_SmokeColor, Choosens_Of_Spoilers,
      Choosens_Of_Scoops;
  Buttons Choosens_Of_RimsMaterial;  // the rim-material buttons, marked by tint
  Ref<Slider> WindowsTransparency, GlassTransparency;  // alpha, low 8 bits of the value
  Ref<Slider> wheelSizeSlider;  // its changes pick the tyre size
  Ref<Slider> TireSize_Slider;  // the one the studio sets (the same control here)
  Ref<Slider> FrontOffset, RearOffset;
  Buttons DiskMainBtns;  // rim-type buttons

  // --- working values
  Ref<Object> TheCar;
  Ref<CarEdits> carEdits;
  int CarColor1_Index = 0, CarColor2_Index = 0, Windows_Index = 0, Light_Index = 0;
  glm::u8vec4 TheColor{0};   // GetColor: body zones, spoilers, scoops, headlights, rims
  glm::u8vec4 TheColor2{0};  // GetColor2: window glass
  glm::u8vec4 TheColor3{0};  // GetColor3: light glass
  glm::vec4 TheColor4{0.f};  // GetColor4: smoke
  glm::u8vec4 WinColor{0}, GlassColor{0};
  std::shared_ptr<Material> WindowsOrig, GlassOrig;
  std::shared_ptr<Texture> Img;
  StudioVisit visit;
  bool isSpoiler = false;  // the spoiler/scoop palette paints the spoilers
  int Scoop_LastIndex = kScoopToggleReset;
  StudioCameraFlight flight;

  // --- IPaintStudio (the lobby's opening and leaving calls)
  void StudioStart() override;
  void SetCar(Object* car) override;
  void ResetAllToZero() override;
  void LoadUI() override;
  void AtStart() override;
  void SetActiving_False() override;

  // --- the frame
  void LoadLasts();
  void Apply();
  void OnMainItems(int index);
  void CamPosBoolsFale();
  void OnChangeChoosed(const Marks& list, int index);
  void OnChangeChoosed2(const Buttons& list, int index);
  void OnChangeApplied(const Marks& list, int index);
  // Palette lookups; an index outside the palette leaves the working colour as it was.
  void GetColor(int index);
  void GetColor2(int index, int val);
  void GetColor3(int index, int val);
  void GetColor4(int index);

  // --- body paint, finish and vinyls
  void CarColor1_Color(int index) { paint_.Colour(StudioPaintPanel::kZone1, index); }
  void CarColor2_Color(int index) { paint_.Colour(StudioPaintPanel::kZone2, index); }
  void OnCarColor1_MaterialTypes(int index) { paint_.Finish(StudioPaintPanel::kZone1, index); }
  void OnCarColor2_MaterialTypes(int index) { paint_.Finish(StudioPaintPanel::kZone2, index); }
  void Abstract_CarBody1(int index) { paint_.Vinyl(StudioPaintPanel::kZone1, index); }
  void Abstract_CarBody2(int index) { paint_.Vinyl(StudioPaintPanel::kZone2, index); }
  void OnOwnVinyl() { paint_.OwnVinyl(StudioPaintPanel::kZone1); }
  void OnOwnViny2() { paint_.OwnVinyl(StudioPaintPanel::kZone2); }
  void OnJustolor() { paint_.PlainColour(StudioPaintPanel::kZone1); }
  void OnJustolor2() { paint_.PlainColour(StudioPaintPanel::kZone2); }

  // --- glass, lights and smoke
  void OnWindowsColor(int index) { glass_.Colour(StudioGlassPanel::kWindows, index); }
  void ValueWindowsChangeCheck() { glass_.TransparencyChanged(StudioGlassPanel::kWindows); }
  void OnX_WindowsTransparency() { glass_.CancelTransparency(StudioGlassPanel::kWindows); }
  void OnGlassColor(int index) { glass_.Colour(StudioGlassPanel::kLights, index); }
  void ValueGlassChangeCheck() { glass_.TransparencyChanged(StudioGlassPanel::kLights); }
  void OnX_GlassTransparency() { glass_.CancelTransparency(StudioGlassPanel::kLights); }
  void Light_Color(int index) { lights_.Headlight(index); }
  void Smoke_Color(int index) { lights_.Smoke(index); }

  // --- spoiler and scoop
  void SetSpoiler(int index) { kit_.Spoiler(index); }
  void SetScoop(int index) { kit_.Scoop(index); }
  void SetExtra_Color(int index) { kit_.ExtraColour(index); }
  void SetSpoiler_Color(int index) { kit_.SpoilerColour(index); }
  void SetScoop_Color(int index) { kit_.ScoopColour(index); }

  // --- wheels and suspension
  void SetWheelSizeIndex(int index) { wheels_.Size(index); }
  void OnX_TireSize() { wheels_.CancelSize(); }
  void SetWheelMaterial(int index) { wheels_.TyreMaterial(index); }
  void SetDiskIndex(int index) { wheels_.Rim(index); }
  void SetDiskMaterial(int index) { wheels_.RimMaterial(index); }
  void SetDiskMaterial2(int index) { wheels_.RimType(index); }
  void SetDiskColor(int index) { wheels_.RimColour(index); }
  void GetWheelCollidersDefaultValues() { suspension_.TakeColliders(); }
  void ValueFrontOffsetChangeCheck() { suspension_.OffsetChanged(StudioSuspensionPanel::kFront); }
  void ValueRearOffsetChangeCheck() { suspension_.OffsetChanged(StudioSuspensionPanel::kRear); }

  // --- what the panels share
  // The car being edited; null when none is on show.
  CarEdits* Edits() const;
  // The car's wheel component when it is there and switched on.
  VehicleWheelManager* Wheels() const;
  VehicleController* Controller() const;
  PlainPrefs& Plain() const;
  // Writes `prefix` + car name.
  void StoreInt(std::string_view prefix, int value) const;
  void StoreFloat(std::string_view prefix, float value) const;
  bool HasStored(std::string_view prefix) const;
  // Whether the car has the part a tab edits (false shows the notice).
  bool HasZone2() const;
  bool HasLightGlass() const;
  bool HasWindowGlass() const;
  bool HasBodyKit() const;
  const StudioSuspensionPanel& Suspension() const { return suspension_; }

  void FixedUpdate() override;
  void Start() override;

  static void Reflect(TypeBuilder<Studio>& t);

 private:
  StudioCameraFlight::Positions Viewpoints() const;
  void FlyTo(StudioViewpoint to);
  void ShowNotice(bool on);
  void SetFirstVisitSlider(bool& done, Slider* slider, float value);
  void BindSliders();

  StudioPaintPanel paint_;
  StudioGlassPanel glass_;
  StudioLightsPanel lights_;
  StudioBodyKitPanel kit_;
  StudioWheelPanel wheels_;
  StudioSuspensionPanel suspension_;
  bool slidersBound_ = false;
};

}  // namespace gh

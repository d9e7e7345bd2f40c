// What one visit of the paint studio has picked (the visit values and pick flags), the
// last-selection values read back from the stored keys at every opening, and the table
// of those keys. A fresh StudioVisit is the state right after the studio's reset.
#pragma once

#include <string>
#include <string_view>

namespace gh {

class PlainPrefs;

struct StudioVisit {
  // --- picks of this visit (0 after the reset)
  int CarColor1_Test = 0;
  int CarColor2_Test = 0;
  int CarMaterialType1_Test = 0;
  int CarMaterialType2_Test = 0;
  int CarTexture1_Test = 0;
  int CarTexture2_Test = 0;
  int WindowsColor_Test = 0;
  int GlassColor_Test = 0;
  int WindowsTransparency_Test = 0;
  int GlassTransparency_Test = 0;
  int LightColor_Test = 0;
  int SmokeColor_Test = 0;
  int Spoiler_Test = 0;
  int Scoop_Test = 0;
  int SpoilerColor_Test = 0;
  int ScoopColor_Test = 0;
  int Tire_Test = 0;
  int TireSize_Test = 0;
  int Rim_Test = 0;
  int RimColor_Test = 0;
  int RimMaterial_Test = 0;
  float OffsetFront_Test = 0.f;
  float OffsetRear_Test = 0.f;

  // --- pick flags (false after the reset)
  bool CarTexture1_IsU = false;
  bool CarTexture2_IsU = false;
  bool Spoiler_IsU = false;
  bool Scoop_IsU = false;
  bool SpoilerColor_IsU = false;
  bool ScoopColor_IsU = false;
  bool Rim_IsU = false;
  bool TireSize_IsU = false;
  bool WindowsTransparency_IsU = false;
  bool GlassTransparency_IsU = false;

  // --- mirrors of the last-selection keys (0 after the reset, then loaded)
  int CarColor1_Last = 0;
  int CarColor2_Last = 0;
  int CarMaterialType1_Last = 0;
  int CarMaterialType2_Last = 0;
  int CarTexture1_Last = 0;
  int CarTexture2_Last = 0;
  int WindowsColor_Last = 0;
  int GlassColor_Last = 0;
  int WindowsTransparency_Last = 0;
  int GlassTransparency_Last = 0;
  int LightColor_Last = 0;
  int SmokeColor_Last = 0;
  int Spoiler_Last = 0;
  int Scoop_Last = 0;
  int SpoilerColor_Last = 0;
  int ScoopColor_Last = 0;
  int Tire_Last = 0;
  int TireSize_Last = 0;
  int Rim_Last = 0;
  int RimColor_Last = 0;
  int RimMaterial_Last = 0;
  float OffsetFront_Last = 0.f;
  float OffsetRear_Last = 0.f;

  // --- the windows, light-glass and tyre tabs have set their slider in this visit
  bool cntTest1 = false;
  bool cntTest2 = false;
  bool cntTest3 = false;

  // Reads every last-selection key of `car` that exists into its last value.
  void LoadLasts(const PlainPrefs& plain, const std::string& car);

  // The key of a last value: its field name followed by the car name
  // ("CarColor1_Last" + car name).
  static std::string Key(std::string_view prefix, const std::string& car);
};

}  // namespace gh

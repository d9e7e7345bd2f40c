/*
 * Fills the last-selection fields of a visit from the stored preferences of one car. Two tables
 * pair a key prefix with the field it belongs to, one for ints and one for floats, and LoadLasts
 * walks both, building each full key with Key.
 */
#include "customisation/StudioVisit.h"

#include "platform/prefs/PlainPrefs.h"

namespace gh {

namespace {

struct IntLast {
  std::string_view key;
  int StudioVisit::*field;
};
struct FloatLast {
  std::string_view key;
  float StudioVisit::*field;
};
using V = StudioVisit;

// A last value that has no row here or in the float table is not read back at opening.
constexpr IntLast kIntLasts[] = {
    {"CarColor1_Last", &V::CarColor1_Last},
    {"CarColor2_Last", &V::CarColor2_Last},
    {"CarMaterialType1_Last", &V::CarMaterialType1_Last},
    {"CarMaterialType2_Last", &V::CarMaterialType2_Last},
    {"CarTexture1_Last", &V::CarTexture1_Last},
    {"CarTexture2_Last", &V::CarTexture2_Last},
    {"WindowsColor_Last", &V::WindowsColor_Last},
    {"GlassColor_Last", &V::GlassColor_Last},
    {"WindowsTransparency_Last", &V::WindowsTransparency_Last},
    {"GlassTransparency_Last", &V::GlassTransparency_Last},
    {"LightColor_Last", &V::LightColor_Last},
    {"SmokeColor_Last", &V::SmokeColor_Last},
    {"Spoiler_Last", &V::Spoiler_Last},
    {"Scoop_Last", &V::Scoop_Last},
    {"SpoilerColor_Last", &V::SpoilerColor_Last},
    {"ScoopColor_Last", &V::ScoopColor_Last},
    {"Tire_Last", &V::Tire_Last},
    {"TireSize_Last", &V::TireSize_Last},
    {"Rim_Last", &V::Rim_Last},
    {"RimColor_Last", &V::RimColor_Last},
    {"RimMaterial_Last", &V::RimMaterial_Last},
};
constexpr FloatLast kFloatLasts[] = {
    {"OffsetFront_Last", &V::OffsetFront_Last},
    {"OffsetRear_Last", &V::OffsetRear_Last},
};

}  // namespace

std::string StudioVisit::Key(std::string_view prefix, const std::string& car) {
  std::string key(prefix);
  key += car;
  return key;
}

void StudioVisit::LoadLasts(const PlainPrefs& plain, const std::string& car) {
  for (const IntLast& k : kIntLasts) {
    const std::string key = Key(k.key, car);
    // A missing key leaves the field as it was, so values of another car survive unless the visit
    // was reset before loading.
    if (plain.HasKey(key)) this->*k.field = plain.GetInt(key, this->*k.field);
  }
  for (const FloatLast& k : kFloatLasts) {
    const std::string key = Key(k.key, car);
    if (plain.HasKey(key)) this->*k.field = plain.GetFloat(key, this->*k.field);
  }
}

}  // namespace gh

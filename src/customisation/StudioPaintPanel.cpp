/*
 * Paints the two body zones of a car with a colour, a finish and a vinyl texture. Of collects what
 * belongs to a zone into a Zone, and the same methods then serve both. The vinyl methods build on
 * the others: ShowVinyl puts the texture on and reports whether there is anything to paint, Colour
 * and Finish reset the paint under it, and RecordVinyl stores the choice last. Each pick is
 * written to the visit state, the car's properties and the stored keys together, so a new step has
 * to keep all three in line.
 */
#include "customisation/StudioPaintPanel.h"

#include <string>

#include "customisation/CarEdits.h"
#include "customisation/PaintFinish.h"
#include "customisation/PaintPalette.h"
#include "customisation/Studio.h"
#include "customisation/StudioMarks.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"

namespace gh {

// Everything that differs between the two zones.
struct StudioPaintPanel::Zone {
  // Null without a car or when the car has no such zone, which makes every pick on the zone a
  // no-op.
  MeshRenderer* renderer;
  int slot;
  // Members of the visit and of the car's properties, named without an object and applied to the
  // current ones when a pick is written.
  int StudioVisit::*colourTest;
  int StudioVisit::*colourLast;
  int StudioVisit::*finishTest;
  int StudioVisit::*finishLast;
  int StudioVisit::*textureTest;
  int StudioVisit::*textureLast;
  bool StudioVisit::*textureIsU;
  std::int32_t CarEdits::Properties::*colour;
  std::int32_t CarEdits::Properties::*finish;
  std::int32_t CarEdits::Properties::*texture;
  Studio::Marks* chosenColours;
  Studio::Marks* chosenVinyls;
  Studio::Marks* appliedVinyls;
  Studio::Buttons* finishButtons;
  Ref<Object>* appliedOwn;
  const char* colourKey;
  const char* colourLastKey;
  const char* finishKey;
  const char* finishLastKey;
  const char* textureKey;
  const char* textureLastKey;
  // Never null, since OwnVinyl reads it before it knows whether there is a car.
  const std::string* ownTexture;
  bool zone2;
};

namespace {

// A negative slot is refused before the cast to an unsigned index; callers treat null as nothing
// to paint and still record the pick.
Material* SlotMaterial(MeshRenderer* renderer, int slot) {
  if (!renderer || slot < 0) return nullptr;
  return renderer->MaterialInstance(static_cast<std::size_t>(slot)).get();
}

}  // namespace

StudioPaintPanel::Zone StudioPaintPanel::Of(std::size_t zone) const {
  CarEdits* edits = s_.Edits();
  using V = StudioVisit;
  using P = CarEdits::Properties;
  // Static, so the pointer to it stays valid after this function returns.
  static const std::string kNoName;
  if (zone == kZone1)
    return {edits ? edits->CarColor1.Get() : nullptr,
            s_.CarColor1_Index,
            &V::CarColor1_Test,
            &V::CarColor1_Last,
            &V::CarMaterialType1_Test,
            &V::CarMaterialType1_Last,
            &V::CarTexture1_Test,
            &V::CarTexture1_Last,
            &V::CarTexture1_IsU,
            &P::carBody1Color,
            &P::carBody1MaterialType,
            &P::carTexture1,
            &s_.Choosens_Of_CarColo1,
            &s_.Choosens_Of_CarTex1,
            &s_.Applieds_Of_CarTex1,
            &s_.CarColor1_MaterialTypes,
            &s_.Applied_OwnTex1,
            "CarBody_1",
            "CarColor1_Last",
            "CarBody_1_MaterialType",
            "CarMaterialType1_Last",
            "CarTexture_1",
            "CarTexture1_Last",
            edits ? &edits->MainTexture_Name : &kNoName,
            false};
  return {edits ? edits->CarColor2.Get() : nullptr,
          s_.CarColor2_Index,
          &V::CarColor2_Test,
          &V::CarColor2_Last,
          &V::CarMaterialType2_Test,
          &V::CarMaterialType2_Last,
          &V::CarTexture2_Test,
          &V::CarTexture2_Last,
          &V::CarTexture2_IsU,
          &P::carBody2Color,
          &P::carBody2MaterialType,
          &P::carTexture2,
          &s_.Choosens_Of_CarColo2,
          &s_.Choosens_Of_CarTex2,
          &s_.Applieds_Of_CarTex2,
          &s_.CarColor2_MaterialTypes,
          &s_.Applied_OwnTex2,
          "CarBody_2",
          "CarColor2_Last",
          "CarBody_2_MaterialType",
          "CarMaterialType2_Last",
          "CarTexture_2",
          "CarTexture2_Last",
          edits ? &edits->MainTexture_Name2 : &kNoName,
          true};
}

void StudioPaintPanel::Colour(std::size_t zone, int index) {
  CarEdits* edits = s_.Edits();
  const Zone z = Of(zone);
  if (!edits || !z.renderer) return;  // no car, or a car with one zone
  // Puts the palette colour in TheColor, which the material below and then Spray both read.
  s_.GetColor(index);
  if (Material* m = SlotMaterial(z.renderer, z.slot))
    m->SetColor("_Color", PaintPalette::ToFloat(s_.TheColor));
  s_.visit.*z.colourTest = index;
  s_.OnChangeChoosed(*z.chosenColours, index);
  edits->properties.*z.colour = index;
  s_.StoreInt(z.colourKey, index);
  s_.visit.*z.colourLast = index;
  s_.StoreInt(z.colourLastKey, index);
  Spray();
}

// The spray restarts in half the new colour, faint. The 8-bit channels are scaled to the
// particle's 0..1 range: raw 0..127 values would turn every colour into a white burst.
void StudioPaintPanel::Spray() {
  Object* spray = s_.SmokeParticle.Get();
  if (!spray) return;
  // Switching the object off and on again makes a spray that is still active from the last pick
  // start afresh.
  spray->SetActive(false);
  spray->SetActive(true);
  if (auto* ps = spray->GetComponent<ParticleSystem>()) {
    const glm::u8vec4 c = s_.TheColor;
    // The halving is done in integers: a channel of 255 becomes 127, and 127 / 255 is about 0.5.
    ps->SetStartColor({(c.r / 2) / 255.f, (c.g / 2) / 255.f, (c.b / 2) / 255.f, 0.25f});
    ps->Restart();
  }
}

void StudioPaintPanel::Finish(std::size_t zone, int index) {
  CarEdits* edits = s_.Edits();
  const Zone z = Of(zone);
  if (!edits || !z.renderer) return;
  s_.OnChangeChoosed2(*z.finishButtons, index);
  // The log line appears only when the finish was applied, but the index is recorded either way.
  if (Material* m = SlotMaterial(z.renderer, z.slot); m && PaintFinish::Apply(*m, index))
    Log::Debug("studio: finish ", index, " on zone ", zone + 1, " of ", edits->CarName());
  s_.visit.*z.finishTest = index;
  edits->properties.*z.finish = index;
  s_.StoreInt(z.finishKey, index);
  s_.visit.*z.finishLast = index;
  s_.StoreInt(z.finishLastKey, index);
}

// True means that there is a car with this zone, not that a texture was found; the vinyl methods
// stop on false before they change any state.
bool StudioPaintPanel::ShowVinyl(const Zone& z, const char* textureName) {
  if (!s_.Edits() || !z.renderer) return false;
  const std::string path = std::string("Cars_Picture/") + textureName;
  // Held in the studio's Img, which both zones share, so it refers to the texture loaded last.
  s_.Img = s_.GetEngine().GetResources().Load<Texture>(path);
  if (Material* m = SlotMaterial(z.renderer, z.slot)) m->SetTexture("_MainTex", s_.Img);
  return true;
}

// Needs a current car and does not check for one: callers come here only after ShowVinyl has
// returned true.
void StudioPaintPanel::RecordVinyl(const Zone& z, int code) {
  CarEdits* edits = s_.Edits();
  edits->properties.*z.texture = code;
  s_.StoreInt(z.textureKey, code);
  s_.visit.*z.textureLast = code;
  s_.StoreInt(z.textureLastKey, code);
}

void StudioPaintPanel::Vinyl(std::size_t zone, int index) {
  const Zone z = Of(zone);
  if (!ShowVinyl(z, std::to_string(index).c_str())) return;
  s_.visit.*z.textureIsU = true;
  s_.visit.*z.textureTest = index;
  // Goes through the normal colour pick, so choosing a vinyl also replaces the zone's recorded
  // colour with white and restarts the spray.
  Colour(zone, kWhite);
  // Zone 1 keeps the finish picked in this visit; zone 2 always goes back to solid.
  Finish(zone, z.zone2 ? PaintFinish::kSolid : s_.visit.*z.finishTest);
  s_.OnChangeChoosed(*z.chosenVinyls, index);
  // Finish has just written finishLast, so the highlighted button matches the finish now recorded.
  s_.OnChangeChoosed2(*z.finishButtons, s_.visit.*z.finishLast);
  RecordVinyl(z, index);
}

// Uses the texture named by the car itself and records the fixed code kOwnVinyl in place of a list
// index.
void StudioPaintPanel::OwnVinyl(std::size_t zone) {
  const Zone z = Of(zone);
  if (!ShowVinyl(z, z.ownTexture->c_str())) return;
  s_.visit.*z.textureIsU = true;
  s_.visit.*z.textureTest = CarEdits::kOwnVinyl;
  Colour(zone, kWhite);
  Finish(zone, s_.visit.*z.finishTest);
  // The car's own vinyl has no entry in the numbered list, so the chosen and applied marks there
  // are cleared and its separate mark is shown instead.
  StudioMarks::HideAll(*z.chosenVinyls);
  s_.OnChangeApplied(*z.appliedVinyls, StudioMarks::kNone);
  if (Object* own = z.appliedOwn->Get()) own->SetActive(true);
  s_.OnChangeChoosed2(*z.finishButtons, s_.visit.*z.finishLast);
  RecordVinyl(z, CarEdits::kOwnVinyl);
}

// Follows the steps of OwnVinyl with the texture called white, but leaves the applied marks as
// they are.
void StudioPaintPanel::PlainColour(std::size_t zone) {
  const Zone z = Of(zone);
  if (!ShowVinyl(z, "white")) return;
  s_.visit.*z.textureIsU = true;
  s_.visit.*z.textureTest = CarEdits::kOwnVinyl;
  Colour(zone, kWhite);
  Finish(zone, s_.visit.*z.finishTest);
  StudioMarks::HideAll(*z.chosenVinyls);
  s_.OnChangeChoosed2(*z.finishButtons, s_.visit.*z.finishLast);
  RecordVinyl(z, CarEdits::kOwnVinyl);
}

}  // namespace gh

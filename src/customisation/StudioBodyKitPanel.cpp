/*
 * Switches the spoiler and scoop objects of the current car on and off and paints them from the
 * palette. A pick changes the visible parts first, then the studio's marks, then the same number
 * goes to the visit state, the car's properties and the stored keys, so these agree afterwards.
 * Spoiler and Scoop also set the shared isSpoiler flag, which ExtraColour reads to decide which
 * kind of part gets the colour. The colour travels through the studio's TheColor: GetColor has to
 * run before PaintSlot reads it.
 */
#include "customisation/StudioBodyKitPanel.h"

#include "customisation/CarEdits.h"
#include "customisation/PaintPalette.h"
#include "customisation/Studio.h"
#include "customisation/StudioMarks.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace gh {

namespace {

// An empty reference is skipped, so lists may have gaps.
void Show(const Ref<Object>& part, bool on) {
  if (Object* o = part.Get()) o->SetActive(on);
}

// The range is tested before the entry is read, so a negative or too large index gives false, as
// does an empty entry.
bool Has(const std::vector<Ref<Object>>& parts, int index) {
  return index >= 0 && index < static_cast<int>(parts.size()) && parts[index];
}

}  // namespace

void StudioBodyKitPanel::Spoiler(int index) {
  CarEdits* edits = s_.Edits();
  if (!edits || edits->Spoilers.empty()) return;  // a car without add-on spoilers
  // Checked before anything is hidden, so a refused pick leaves the car as it was. With two
  // add-ons, pick 3 tests entry 1 and passes, while pick 4 tests entry 2 and is refused.
  if (index < 0 || (index >= kFirstAddOn && !Has(edits->Spoilers, index - kFirstAddOn))) {
    Log::Warning("studio: ", edits->CarName(), " has no spoiler choice ", index);
    return;
  }
  for (const Ref<Object>& addOn : edits->Spoilers) Show(addOn, false);
  if (index == kOwnSpoiler) {
    Show(edits->OwnSpoiler, true);
    s_.isSpoiler = true;
    StudioMarks::HideAll(s_.Choosens_Of_Spoilers);
  } else if (index == kNoSpoiler) {
    Show(edits->OwnSpoiler, false);
    // With no spoiler on the car, the next palette pick goes to the scoops.
    s_.isSpoiler = false;
    StudioMarks::HideAll(s_.Choosens_Of_Spoilers);
  } else {
    Log::Debug("studio: index is more than 1");
    Show(edits->OwnSpoiler, false);
    // The list starts at pick 2, so pick 3 shows entry 1. The check at the top has already proved
    // that this entry exists.
    Show(edits->Spoilers[static_cast<std::size_t>(index - kFirstAddOn)], true);
    s_.isSpoiler = true;
  }
  s_.visit.Spoiler_Test = index;
  s_.visit.Spoiler_IsU = true;
  s_.OnChangeChoosed(s_.Choosens_Of_Spoilers, index);
  edits->properties.spoiler = index;
  s_.StoreInt("Spoiler", index);
  s_.visit.Spoiler_Last = index;
  s_.StoreInt("Spoiler_Last", index);
}

void StudioBodyKitPanel::Scoop(int index) {
  CarEdits* edits = s_.Edits();
  if (!edits || edits->Scoops.empty()) return;  // a car without scoops
  if (!Has(edits->Scoops, index)) {
    Log::Warning("studio: ", edits->CarName(), " has no scoop ", index);
    return;
  }
  for (const Ref<Object>& scoop : edits->Scoops) Show(scoop, false);
  // Every scoop is already hidden here, so dropping one only has to update the state. Picking 1
  // twice shows scoop 1 and then drops it.
  if (index == s_.Scoop_LastIndex) {
    // The shown scoop picked again: dropped, and stored as "leave the scoops as the
    // template shows them" (no scoop), so it stays dropped at the next spawn.
    s_.visit.Scoop_IsU = false;
    // Dropping the scoop hands the palette back to the spoilers.
    s_.isSpoiler = true;
    s_.Scoop_LastIndex = Studio::kScoopDropped;
    s_.visit.Scoop_Test = Studio::kScoopDropped;
    StudioMarks::HideAll(s_.Choosens_Of_Scoops);
  } else {
    Show(edits->Scoops[static_cast<std::size_t>(index)], true);
    s_.visit.Scoop_IsU = true;
    s_.isSpoiler = false;
    s_.visit.Scoop_Test = index;
    s_.Scoop_LastIndex = index;
    s_.OnChangeChoosed(s_.Choosens_Of_Scoops, index);
  }
  // Both branches have set Scoop_Test by now, to the index or to kScoopDropped, so one set of
  // writes serves both.
  edits->properties.scoop = s_.visit.Scoop_Test;
  s_.StoreInt("Scoop", s_.visit.Scoop_Test);
  s_.visit.Scoop_Last = s_.visit.Scoop_Test;
  s_.StoreInt("Scoop_Last", s_.visit.Scoop_Test);
}

// A car without the kind of part selected by isSpoiler returns before anything is painted or
// stored.
void StudioBodyKitPanel::ExtraColour(int index) {
  CarEdits* edits = s_.Edits();
  if (!edits) return;
  if (s_.isSpoiler) {
    if (edits->Spoilers.empty()) return;
    SpoilerColour(index);
    s_.visit.SpoilerColor_IsU = true;
    s_.visit.SpoilerColor_Test = index;
    edits->properties.spoilerColor = index;
    s_.StoreInt("SpoilerColor", index);
    s_.visit.SpoilerColor_Last = index;
    s_.StoreInt("SpoilerColor_Last", index);
  } else {
    if (edits->Scoops.empty()) return;
    ScoopColour(index);
    s_.visit.ScoopColor_IsU = true;
    s_.visit.ScoopColor_Test = index;
    edits->properties.scoopColor = index;
    s_.StoreInt("ScoopColor", index);
    s_.visit.ScoopColor_Last = index;
    s_.StoreInt("ScoopColor_Last", index);
  }
}

void StudioBodyKitPanel::PaintSlot(Object* part, int slot) {
  Transform* child = part ? part->GetTransform().Child(0) : nullptr;
  auto* renderer = child ? child->GetObject().GetComponent<MeshRenderer>() : nullptr;
  // The negative test must come before the cast, which would turn -1 into a huge unsigned value.
  if (!renderer || slot < 0 || static_cast<std::size_t>(slot) >= renderer->SharedMaterials().size())
    return;
  renderer->MaterialInstance(static_cast<std::size_t>(slot))
      ->SetColor("_Color", PaintPalette::ToFloat(s_.TheColor));
}

void StudioBodyKitPanel::SpoilerColour(int index) {
  CarEdits* edits = s_.Edits();
  if (!edits) return;
  s_.GetColor(index);
  // Spoiler 0 takes the colour in material 2, spoiler 1 in material 1, spoiler 2 in 0.
  constexpr int kSlots[] = {2, 1, 0};
  // Hidden add-ons are painted too, so one that is picked later already has the colour. The car's
  // own spoiler is not in this list and keeps its paint.
  for (std::size_t i = 0; i < 3 && i < edits->Spoilers.size(); ++i)
    PaintSlot(edits->Spoilers[i].Get(), kSlots[i]);
}

void StudioBodyKitPanel::ScoopColour(int index) {
  CarEdits* edits = s_.Edits();
  if (!edits) return;
  s_.GetColor(index);
  if (edits->Scoops.empty()) return;
  // Scoop 0 is two halves, each with its renderer on a first child.
  if (Object* twin = edits->Scoops[0].Get()) {
    // The halves are children of the scoop, and PaintSlot then goes one level further down to
    // reach each renderer.
    for (std::size_t k = 0; k < 2; ++k)
      if (Transform* half = twin->GetTransform().Child(k)) PaintSlot(&half->GetObject(), 0);
  }
  for (std::size_t i = 1; i < 3 && i < edits->Scoops.size(); ++i)
    PaintSlot(edits->Scoops[i].Get(), 0);
}

}  // namespace gh

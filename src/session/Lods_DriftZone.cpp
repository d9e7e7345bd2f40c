/*
 * Shows and hides prop groups according to the trigger zones the car is in. Start finds each group
 * by name, keeps it in its field and hides it; from then on the trigger callbacks turn a zone's
 * name into a field and set its visibility. Both field arrays follow the order of kZones, so the
 * table and the arrays must change together.
 */
#include "session/Lods_DriftZone.h"

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

namespace gh {

namespace {
// A null group comes from a trigger that is no prop zone. The state is compared first because the
// stay callback repeats.
void SetShown(Ref<Object>* group, bool shown) {
  if (!group) return;
  if (Object* o = group->Get(); o && o->ActiveSelf() != shown) o->SetActive(shown);
}
}  // namespace

// Entry i of kZones belongs to fields[i]: "Middle Probs" is entry 4 and gives Middle.
Ref<Object>* Lods_DriftZone::GroupOfZone(std::string_view zoneName) {
  Ref<Object>* fields[] = {&Hungary1, &Hungary2, &FarHungaries, &TrainStation, &Middle,
                           &Last,     &ballon1,  &ballon2,      &ballon3};
  for (std::size_t i = 0; i < kZones.size(); ++i)
    if (kZones[i].zone == zoneName) return fields[i];
  return nullptr;
}

void Lods_DriftZone::Start() {
  Scene& scene = GetScene();
  Ref<Object>* fields[] = {&Hungary1, &Hungary2, &FarHungaries, &TrainStation, &Middle,
                           &Last,     &ballon1,  &ballon2,      &ballon3};
  for (std::size_t i = 0; i < kZones.size(); ++i) {
    // Exact names only: Find would read "a/b" as a path.
    Object* group = nullptr;
    // The first object with the name wins. Without a match the field stays empty and its zone
    // shows nothing.
    for (Object* o : scene.AllObjects())
      if (o->Name() == kZones[i].group) {
        group = o;
        break;
      }
    fields[i]->Reset(group);
    SetShown(fields[i], false);
  }
}

// Stay repeats while the car is inside, so a zone it already stood in when Start hid the groups
// gets its props back.
void Lods_DriftZone::OnTriggerStay(Collider& other) {
  SetShown(GroupOfZone(other.GetObject().Name()), true);
}

void Lods_DriftZone::OnTriggerExit(Collider& other) {
  SetShown(GroupOfZone(other.GetObject().Name()), false);
}

}  // namespace gh

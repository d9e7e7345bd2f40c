/*
 * Each Update asks the vehicle link for the camera mode and switches mesh renderers only when the
 * requested view differs from interiorEnabled; the model roots themselves stay active. That flag
 * also steers the volume step, which runs first, so the mixer follows a view change one Update
 * later.
 */
#include "customisation/CarLookController.h"

#include "customisation/VehicleLink.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/core/Object.h"
#include "platform/render/MeshRenderer.h"

namespace gh {

void CarLookController::Start() {
  audioMixerGroup = VehicleLink::Of(GetEngine()).VehicleMixerGroup(GetEngine());
  // Storing the opposite of the wanted view gets the call below past its equality test. For an
  // exterior start the flag is true here, which also skips the ownership test.
  interiorEnabled = !enableInteriorOnStart;
  if (Object* o = exterior.Get()) o->SetActive(true);
  if (Object* o = interior.Get()) o->SetActive(true);
  EnableInterior(enableInteriorOnStart);  // the start always applies its state
}

void CarLookController::EnableInterior(bool enable) {
  const VehicleLink& link = VehicleLink::Of(GetEngine());
  const Object& car = GetObject();
  // Ownership is tested only while the exterior is shown, so a switch back to the exterior is
  // never blocked.
  if (!interiorEnabled && !link.IsMine(car) && link.NetworkSyncEnabled(car)) return;
  if (enable == interiorEnabled) return;
  interiorEnabled = enable;
  EnableChildrenMeshesInParent(!enable, exterior.Get());
  EnableChildrenMeshesInParent(enable, interior.Get());
  for (const Ref<Object>& item : items) EnableChildrenMeshesInParent(!enable, item.Get());
}

void CarLookController::EnableChildrenMeshesInParent(bool enable, Object* parent) {
  if (!parent) return;
  if (auto* renderer = parent->GetComponent<MeshRenderer>()) renderer->SetEnabled(enable);
  for (Transform* child : parent->GetTransform().Children()) {
    Object& o = child->GetObject();
    if (child->ChildCount() == 0) {
      if (auto* renderer = o.GetComponent<MeshRenderer>()) renderer->SetEnabled(enable);
    } else {
      // The recursive call switches this child's own renderer on entry, so only leaves need the
      // direct switch above.
      EnableChildrenMeshesInParent(enable, &o);
    }
  }
}

void CarLookController::UpdateVolume() {
  if (!audioMixerGroup) return;
  AudioMixer& mixer = audioMixerGroup->Mixer();
  // With interiorVolume at -15, a level of -7 set elsewhere matches neither exact comparison and
  // stays as it is.
  const auto volume = mixer.GetFloat(kVolumeParameter);
  if (!volume) return;
  // Only the two values this component sets are changed; others belong to someone else.
  if (interiorEnabled && *volume == 0.f) {
    mixer.SetFloat(kVolumeParameter, interiorVolume);
  } else if (!interiorEnabled && *volume == interiorVolume) {
    mixer.SetFloat(kVolumeParameter, 0.f);
  }
}

void CarLookController::Update() {
  UpdateVolume();
  EnableInterior(VehicleLink::Of(GetEngine()).PlayerCameraIsFirstPerson(GetEngine()));
}

void CarLookController::Reflect(TypeBuilder<CarLookController>& t) {
  t.Field("exterior", &CarLookController::exterior)
      .Field("interior", &CarLookController::interior)
      .Field("items", &CarLookController::items)
      .Field("interiorEnabled", &CarLookController::interiorEnabled)
      .Field("enableInteriorOnStart", &CarLookController::enableInteriorOnStart)
      .Field("isPlayerVehicle", &CarLookController::isPlayerVehicle)
      .Field("interiorVolume", &CarLookController::interiorVolume);
}

}  // namespace gh

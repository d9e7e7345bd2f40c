// The interior view: while the player's chase camera is in first-person mode the car
// shows its interior model and hides its exterior (and the extra parts listed with it),
// and the vehicle audio mix goes down to the interior level. Other players' cars keep
// their exterior whatever the camera does.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class AudioMixerGroup;

class CarLookController : public Component {
  GH_COMPONENT(CarLookController)
 public:
  static constexpr const char* kVolumeParameter = "volume";

  // --- set on the car template
  Ref<Object> exterior;            // root of the exterior model
  Ref<Object> interior;            // root of the interior model
  std::vector<Ref<Object>> items;  // further parts hidden with the exterior
  bool interiorEnabled = false;    // true while the interior is shown
  bool enableInteriorOnStart = false;
  bool isPlayerVehicle = false;  // not read by the component
  float interiorVolume = -15.f;  // "volume" while the interior is shown; 0 otherwise

  // --- taken at start
  std::shared_ptr<AudioMixerGroup> audioMixerGroup;

  void EnableInterior(bool enable);
  // Switches the mesh renderer of `parent` and of every object below it.
  static void EnableChildrenMeshesInParent(bool enable, Object* parent);

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<CarLookController>& t);

 private:
  void UpdateVolume();
};

}  // namespace gh

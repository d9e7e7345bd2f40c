// The wheel component on the root of every car: the car's wheel settings (tyre size, tyre
// material, rim, rim colour, rim material) stored under the car's name, and the tyre and
// rim models it spawns from the wheel catalogue onto each wheel collider's wheel model.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class MeshRenderer;
class VehicleWheels;
class WheelCollider;

class VehicleWheelManager : public Component {
  GH_COMPONENT(VehicleWheelManager)
 public:
  // The wheel settings record: a plain value, copied by the studio and the synchronisation.
  struct Settings {
    std::int32_t tireSizeIndex = 0;              // position in the catalogue's tyres
    std::int32_t tireMaterialIndex = 0;          // position in the tyre materials
    std::int32_t diskIndex = 0;                  // position in the chosen size's rims
    glm::vec4 diskColor{0.5f, 0.5f, 0.5f, 1.f};  // rim tint, each channel 0..1
    std::int32_t diskMaterialIndex = 0;          // position in the chosen rim's materials

    bool operator==(const Settings&) const = default;
    nlohmann::json ToJson() const;
  };

  // One spawned wheel: the tyre, and the rim that is its child.
  struct Part {
    Ref<Object> tire;
    Ref<Object> disk;
  };

  // --- set on the car template
  glm::vec3 wheelsScale{1.f};          // local scale of every spawned tyre
  glm::vec3 wheelRotationsLeft{0.f};   // local Euler angles (degrees) of the left tyres
  glm::vec3 wheelRotationsRight{0.f};  // and of the right ones
  Settings defaultSettings;            // the car's current settings
  int Default_TireMaterial = 0;        // the studio's marks and fallbacks
  int Default_TireSize = 0;
  int Default_Rim = 0;

  // --- state
  std::shared_ptr<const VehicleWheels> vehicleWheels;  // the catalogue, taken at start
  // One entry per wheel collider in the controller's order; none before the first set-up.
  std::optional<std::vector<Part>> activeParts;

  // --- stored keys: car name first, then these suffixes
  static constexpr const char* kTireSizeKey = "tireSizeIndex";
  static constexpr const char* kTireMaterialKey = "tireMaterialIndex";
  static constexpr const char* kDiskKey = "diskIndex";
  static constexpr const char* kDiskColorKey = "diskColor";
  static constexpr const char* kDiskMaterialKey = "diskMaterialIndex";

  // --- operations
  const std::string& CarName() const;
  void Load();
  void Save();
  void ApplySettings();
  void SetSize(int sizeIndex);
  void SetDisk(int diskIndex);
  void SetMaterial(int materialIndex);
  void SetDiskMaterial(int index);
  void SetDiskColor(glm::vec4 color);
  void SetupWheels();
  void ChangeTireMaterial();
  void ChangeDiskMaterial();
  void ChangeDiskColor();

  void Start() override;

  static void Reflect(TypeBuilder<VehicleWheelManager>& t);

 private:
  const VehicleWheels& Catalogue();
  // The wheel collider's visible renderers, without the spawns being destroyed.
  static std::vector<MeshRenderer*> ModelRenderers(Object& model);
  Part SpawnWheel(WheelCollider& collider, const std::string& tirePath,
                  const std::string& diskPath);
  static MeshRenderer* FirstRenderer(Object* object);
  void ReleaseUnused();

  // The material indices last reported as missing from the catalogue: a rebuild re-tints
  // twice, and one bad value is worth one log line.
  std::optional<int> reportedTireMaterial_;
  std::optional<int> reportedDiskMaterial_;
};

}  // namespace gh

// The appearance component on the root of every car: the car's appearance record (paint
// and finish of two body zones, vinyls, glass, smoke, spoiler, scoop, track offsets),
// loaded from the plain store under the car's name and applied to the car's renderers,
// add-on parts and wheel colliders when the car starts; it also restores the car's tuning
// values, the steering-helper strength and damage switch, and shows the current gear.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "customisation/CarTemplateFields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class Material;
class MeshRenderer;

// The template fields (CarTemplateFields) are set on the car template.
class CarEdits : public Component, public CarTemplateFields {
  GH_COMPONENT(CarEdits)
 public:
  // The appearance record: a plain value, copied by the studio and the synchronisation.
  struct Properties {
    std::int32_t smokeColor = 2;           // palette index of the tyre smoke
    std::int32_t windowsColor = 0;         // palette index of the window glass
    std::int32_t windowsTransparency = 0;  // window alpha: its low 8 bits
    std::int32_t glassColor = 0;           // palette index of the light glass
    std::int32_t glassTransparency = 0;    // light-glass alpha: its low 8 bits
    std::int32_t carTexture1 = -1;         // -1 unchanged, 99 own vinyl, n "Cars_Picture/n"
    std::int32_t carTexture2 = -1;
    std::int32_t spoiler = -1;  // 0 none, 1 own, v >= 2 add-on v - 2
    std::int32_t scoop = -1;    // 0..2 that scoop; -1 and 20 leave the scoops alone
    std::int32_t spoilerColor = 0;
    std::int32_t scoopColor = 0;
    float offsetFront = 0.f;  // front track offset, outward along the side axis
    float offsetRear = 0.f;
    std::int32_t carBody1MaterialType = 0;  // finish code of body zone 1
    std::int32_t carBody2MaterialType = 0;
    std::int32_t carBody1Color = 0;  // palette index of body zone 1
    std::int32_t carBody2Color = 0;
    std::int32_t Emotes = 0;     // carried for the network exchange only
    bool EmoteIsActive = false;  // likewise

    bool operator==(const Properties&) const = default;
    nlohmann::json ToJson() const;
  };

  // Own-vinyl value of carTexture1/2, and the scoop values that leave the scoops alone.
  static constexpr int kOwnVinyl = 99;
  static constexpr int kScoopUnchanged = -1;
  static constexpr int kScoopUnchanged2 = 20;

  // --- the record
  Properties properties;

  // --- working colours (all zero until a lookup sets them)
  glm::u8vec4 TheColor{0};    // GetColor: body zones, spoilers, scoops
  glm::u8vec4 TheColor2{0};   // GetColor2: window and light glass
  glm::vec4 TheColor3{0.f};   // GetColor3: tyre smoke
  glm::u8vec4 WinColor{0};    // last window colour set
  glm::u8vec4 GlassColor{0};  // last light-glass colour set

  // --- operations
  // The car name of the stored keys: the object's name.
  const std::string& CarName() const;
  void Load();
  void Apply();
  void GetColor(int index);
  void GetColor2(int index, int val);
  void GetColor3(int index);
  static void SetMaterialSolid(Material& Mtrl);
  static void SetMaterialMetalic(Material& Mtrl);
  static void SetMaterialMate(Material& Mtrl);
  static void SetMaterialChrome(Material& Mtrl);
  void SetSpoiler_Color();
  void SetScoop_Color();
  void PlaySpoilerAnimation();
  void DoAtLobby() { PlaySpoilerAnimation(); }

  // Where the track offsets start from: each collider's local side coordinate when the
  // car started (captured before the first Apply, or by that Apply if it comes first).
  void CaptureColliderBase();
  bool ColliderBaseCaptured() const { return baseCaptured_; }

  void Start() override;
  void FixedUpdate() override;

  static void Reflect(TypeBuilder<CarEdits>& t);

 private:
  struct ColliderBase {
    Ref<Object> collider;
    float x = 0.f;
  };

  Routine SetSmokeLater();
  Routine SetSteeringHelperLater();
  void ApplyGlass(MeshRenderer* glass, int slot, int colour, int transparency, glm::u8vec4& last);
  void ApplyVinyl(MeshRenderer* zone, int slot, int texture, const std::string& ownName);
  void ApplySpoiler();
  void ApplyScoop();
  void ApplyOffsets();
  void ApplyFinish(MeshRenderer* zone, int slot, int code);
  void ApplyBodyColour(MeshRenderer* zone, int slot, int colour);
  void PaintSlot(Object* part, std::size_t slot);

  std::array<ColliderBase, 4> base_{};  // front left, front right, rear left, rear right
  bool baseCaptured_ = false;
  std::string lastGear_;
};

}  // namespace gh

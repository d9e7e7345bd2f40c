/*
 * Redraws the name tag from the camera's distance on each update. Update first finds a camera
 * through the vehicle registry, then UpdateView turns the distance into a scale fraction and a
 * line alpha, applies both, turns the tag and finally places the plate on the scaled line.
 */
#include "multiplayer/PlayerInfoTag.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace gh {

void PlayerInfoTag::Reflect(TypeBuilder<PlayerInfoTag>& t) {
  t.Getter("name", [](const PlayerInfoTag* tag) -> nlohmann::json {
     const Text* text = tag ? tag->playerNameText.Get() : nullptr;
     return text ? nlohmann::json(text->text) : nlohmann::json(nullptr);
   }).Getter("shown", [](const PlayerInfoTag* tag) -> nlohmann::json {
    return tag && tag->IsActiveAndEnabled();
  });
}

float PlayerInfoTag::ScaleFraction(float d) {
  // Clamping keeps the result within 0 to 1. At 140 units it is (140 - 30) / 220 = 0.5, which
  // scales the plate to about 9.26.
  return (std::clamp(d, cameraNearDistance, cameraFarDistance) - cameraNearDistance) /
         (cameraFarDistance - cameraNearDistance);
}

float PlayerInfoTag::LineAlpha(float d) {
  // At 42.5 units this gives 7.5 / 15 = 0.5, a half transparent line.
  return (std::clamp(d, vLineInvisibleDistance, vLineVisibleDistance) - vLineInvisibleDistance) /
         (vLineVisibleDistance - vLineInvisibleDistance);
}

void PlayerInfoTag::Update() {
  // Tried again on each update until a player camera exists; the tag keeps its last layout
  // meanwhile.
  if (!mainCamera) {
    const VehicleCamera* active = GetEngine().Require<VehicleRegistry>().ActivePlayerCamera();
    if (Camera* camera = active ? active->GetCamera() : nullptr) {
      mainCamera = camera;
      if (Canvas* c = canvas.Get()) c->worldCamera = camera;
    }
  }
  if (mainCamera) UpdateView();
}

void PlayerInfoTag::UpdateView() {
  const Camera* camera = mainCamera.Get();
  if (camera == nullptr) return;
  const glm::vec3 cameraAt = camera->GetObject().GetTransform().Position();
  const float d = glm::distance(cameraAt, GetObject().GetTransform().Position());
  const float t = ScaleFraction(d);
  float lineScaleY = vLineNearScale.y;
  if (RectTransform* line = vLineRect.Get()) {
    const glm::vec3 s = vLineNearScale + (vLineFarScale - vLineNearScale) * t;
    line->SetLocalScale(s);
    lineScaleY = s.y;
  }
  if (RectTransform* plate = nameBackgroundRect.Get())
    plate->SetLocalScale(nameNearScale + (nameFarScale - nameNearScale) * t);
  const float a = LineAlpha(d);
  // Overwritten on each pass, so an alpha set on vLineColor from outside does not last.
  vLineColor.a = a;
  if (UIImage* line = verticalLine.Get()) line->color = vLineColor;
  if (UIImage* plate = nameBackground.Get()) plate->color = nameBackgroundColor;

  if (Object* pointer = cameraSidePointer.Get()) {
    Transform& p = pointer->GetTransform();
    p.LookAt(cameraAt);
    const glm::vec3 forward = p.Rotation() * glm::vec3(0.f, 0.f, 1.f);
    // Just the yaw is kept, so the tag stays upright under a high camera. A forward of (1, 0, 0)
    // gives a quarter turn, one along +Z gives 0.
    const float yaw = std::atan2(forward.x, forward.z);
    if (Object* parent = canvasParent.Get())
      parent->GetTransform().SetRotation(glm::angleAxis(yaw, glm::vec3(0.f, 1.f, 0.f)));
  }
  if (RectTransform* plate = nameBackgroundRect.Get()) {
    // The line's height is unscaled, so it is multiplied by the scale set above: height 2 at
    // fraction 0.5 gives 2 * 66.96 - 86.7, about 47.2.
    const float h = vLineRect ? vLineRect->sizeDelta.y : 0.f;
    plate->anchoredPosition = {0.f, h * lineScaleY - kPlateDrop};
  }
}

}  // namespace gh

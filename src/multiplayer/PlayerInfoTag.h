// The floating name tag over another player's car: it turns about the vertical axis to face
// the camera and grows with the camera's distance, so the name stays readable far away;
// the line from the car up to the name plate fades in from 35 units and is solid from 50.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class Camera;
class Canvas;
class RectTransform;
class Text;
class Transform;
class UIImage;

class PlayerInfoTag : public Component {
  GH_COMPONENT(PlayerInfoTag)
 public:
  static constexpr float cameraNearDistance = 30.f;
  static constexpr float cameraFarDistance = 250.f;
  static constexpr float vLineInvisibleDistance = 35.f;
  static constexpr float vLineVisibleDistance = 50.f;
  static constexpr glm::vec3 nameNearScale{1.f, 1.f, 1.f};
  static constexpr glm::vec3 nameFarScale{17.5271f, 17.5271f, 17.5271f};
  static constexpr glm::vec3 vLineNearScale{3.910484f, 3.910484f, 3.910484f};
  static constexpr glm::vec3 vLineFarScale{203.7679f, 130.f, 115.4558f};
  static constexpr float kPlateDrop = 86.7f;  // the plate's offset below the line's top

  glm::vec4 vLineColor{1.f};
  glm::vec4 nameBackgroundColor{1.f};

  // --- set on the template
  Ref<Object> canvasParent;       // turns the whole tag towards the camera
  Ref<Object> cameraSidePointer;  // aimed at the camera to find the turning angle
  Ref<Canvas> canvas;
  Ref<Text> playerNameText;
  Ref<RectTransform> nameBackgroundRect;
  Ref<UIImage> nameBackground;
  Ref<RectTransform> vLineRect;
  Ref<UIImage> verticalLine;
  Ref<Camera> mainCamera;  // found at run time unless set

  // The fraction (0 near, 1 far) a camera at distance `d` gives the scales, and the line's
  // alpha at that distance.
  static float ScaleFraction(float d);
  static float LineAlpha(float d);

  // Places, sizes and fades the tag for `mainCamera`.
  void UpdateView();

  void Update() override;

  static void Reflect(TypeBuilder<PlayerInfoTag>& t);
};

}  // namespace gh

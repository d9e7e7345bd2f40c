// The base of every control (button, toggle, slider, input field, dropdown): whether it
// can be used, and the colour tint of its target graphic for its state.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace gh {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class Transition { None, ColorTint };

struct ColorBlock {
  glm::vec4 normal{1.f};
  glm::vec4 highlighted{0.96f, 0.96f, 0.96f, 1.f};
  glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.f};
  glm::vec4 selected{0.96f, 0.96f, 0.96f, 1.f};
  glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.f;
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
  GH_COMPONENT(Selectable)

 public:
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // the graphic of the own object when not set

  // Its own flag and every canvas group above it allow use.
  bool IsInteractable() const;
  // Active in the scene, enabled and interactable: a player could use it now.
  bool IsUsable() const { return IsActiveAndEnabled() && IsInteractable(); }
  SelectionState State() const;
  bool IsPressed() const { return pressed_; }
  bool IsHovered() const { return hovered_; }

  // Makes this the selected control of the user interface.
  virtual void Select();
  virtual void OnSelect() {}
  virtual void OnDeselect() {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 protected:
  void ApplyTint();
  bool IsSelected() const;

 private:
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace gh

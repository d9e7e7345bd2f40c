// The user interface's engine service: the window size canvases scale to, the draw list
// the renderer reads, pointer routing (mouse and every touch) to the topmost element
// under the pointer, the selected control and the input field that receives typing.
//
// Routing, at the start of every frame (after Input latched): the topmost raycast
// target under a pointer is found across canvases (sort order, then hierarchy order,
// later siblings on top), skipping graphics under a canvas group that does not block
// and canvases whose GraphicRaycaster is off. Each event then goes to the first object
// from that target up through its parents with an enabled handler for it, so a drag
// area behind other widgets gets only the presses that land on no widget above it, and
// a list behind its row buttons still takes the drags that begin on a row.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineService.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIDrawItem.h"

namespace gh {

class Engine;
class InputField;
class Scene;
class Selectable;
struct UILayer;

class UISystem : public EngineService {
 public:
  explicit UISystem(Engine& engine);
  ~UISystem() override;

  // --- the window (the reference size until the window says otherwise)
  glm::vec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(glm::vec2 pixels);
  // The part of the window that no notch, rounded corner or home bar covers (pixels,
  // origin bottom-left): the screen less the insets, which stay as the window resizes.
  Rect SafeArea() const;
  void SetSafeInsets(glm::vec2 bottomLeft, glm::vec2 topRight);
  // Text typed in the window (UTF-8): goes to the focused input field next frame.
  void FeedText(std::string_view utf8);

  // --- drawing: every visible image and text, back to front (see Canvas.h)
  std::vector<UIDrawItem> CollectDrawList() const;
  std::vector<UIDrawItem> CollectDrawList(Scene& scene) const;

  // --- pointer hits (screen pixels, origin bottom-left)
  Object* Raycast(glm::vec2 screenPosition) const;
  // Every raycast target under the point, topmost first.
  std::vector<Object*> RaycastAll(glm::vec2 screenPosition) const;
  // Movement before a press turns into a drag, in pixels.
  float dragThreshold = 10.f;

  // --- selection and typing
  Selectable* Selected() const { return selected_.Get(); }
  void SetSelected(Selectable* selectable);
  InputField* FocusedField() const { return focused_.Get(); }
  bool WantsTextInput() const { return focused_.Get() != nullptr; }
  // Raised with true when a field starts taking typing and false when none does: the
  // window starts or stops its text input (and the on-screen keyboard).
  Event<bool> textInputChanged;
  void SetFocusedField(InputField* field);
  void ClearFocusedField(InputField* field);

  // --- a press of `target` as a pointer would make it: down, up and click on the first
  // handlers from the target upward. True when a click handler received the click.
  bool SimulateClick(Object& target);

  void BeginFrame() override;

  // --- handler lookup, shared with components that forward events
  template <typename H>
  static std::vector<H*> HandlersOn(const Object& object);
  template <typename H>
  static Object* FindHandler(Object* start);
  // Calls `fn` on every enabled handler of `object`; false when it has none.
  template <typename H, typename Fn>
  static bool Execute(Object* object, Fn&& fn);
  // Execute on the first object from `start` upward that has a handler; returns it.
  template <typename H, typename Fn>
  static Object* ExecuteHierarchy(Object* start, Fn&& fn);

 private:
  struct PointerState {
    glm::vec2 position{0.f};
    bool known = false;
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    glm::vec2 pressPosition{0.f};
    std::vector<Ref<Object>> hovered;  // the hit and its parents
    Ref<Object> press;
    Ref<Object> drag;
  };
  struct PointerFrame {
    glm::vec2 position;
    bool down = false;
    bool up = false;
    bool touch = false;
    float scroll = 0.f;
  };

  void ProcessPointer(int id, const PointerFrame& frame);
  void ProcessTouches();
  void ProcessMouse();
  void ProcessTyping();
  void UpdateHover(PointerState& st, PointerEventData& data, Object* hit);
  void Press(PointerState& st, PointerEventData& data, Object* hit);
  void Drag(PointerState& st, PointerEventData& data);
  void Release(PointerState& st, PointerEventData& data, Object* hit);
  void CollectScene(Scene& scene, int sceneRank, std::vector<UILayer>& layers) const;

  Engine& engine_;
  glm::vec2 screenSize_{1920.f, 1080.f};
  glm::vec2 safeMin_{0.f}, safeMax_{0.f};  // insets from the bottom-left and top-right
  std::map<int, PointerState> pointers_;
  Ref<Selectable> selected_;
  Ref<InputField> focused_;
  bool textInputActive_ = false;
};

// --- templates

template <typename H>
std::vector<H*> UISystem::HandlersOn(const Object& object) {
  std::vector<H*> out;
  for (const auto& c : object.Components()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
  }
  return out;
}

template <typename H>
Object* UISystem::FindHandler(Object* start) {
  for (Object* o = start; o; o = o->Parent())
    if (!HandlersOn<H>(*o).empty()) return o;
  return nullptr;
}

template <typename H, typename Fn>
bool UISystem::Execute(Object* object, Fn&& fn) {
  if (!object) return false;
  const std::vector<H*> handlers = HandlersOn<H>(*object);
  for (H* h : handlers) {
    // An earlier handler may have switched this one off.
    if (auto* c = dynamic_cast<Component*>(h); c && !c->IsActiveAndEnabled()) continue;
    fn(*h);
  }
  return !handlers.empty();
}

template <typename H, typename Fn>
Object* UISystem::ExecuteHierarchy(Object* start, Fn&& fn) {
  Object* target = FindHandler<H>(start);
  if (target) Execute<H>(target, fn);
  return target;
}

}  // namespace gh

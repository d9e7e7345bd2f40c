/*
 * Builds the draw list by walking the scenes, and routes pointers and typing to the objects in it.
 * Hit tests read the same list from its end, so the element drawn last is the first to be hit.
 * Nothing is cached: each raycast walks the scenes again and sees changes made by earlier
 * handlers. BeginFrame handles touches, then the mouse, then typing. Each pointer passes through
 * ProcessPointer, which keeps its press, drag and hover state by id between frames and holds
 * objects through Ref, asking again before use because they may be gone.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenService.h"
#include "platform/ui/UIImage.h"

namespace gh {

// One canvas layer of the draw list: a root canvas or a nested one with its own order.
struct UILayer {
  int sortingOrder = 0;
  // 0 for the active or requested scene, 1 for the persistent one; compared only when the sorting
  // orders are equal.
  int sceneRank = 0;
  int index = 0;  // encounter order: hierarchy order breaks ties
  // In walking order: an object's graphics come before those of its children, so children are
  // drawn over their parent.
  std::vector<UIDrawItem> items;
};

namespace {

// What an object inherits from its parents. It is passed by value, so a change made for one object
// reaches its children but not its siblings.
struct VisitContext {
  bool inCanvas = false;
  // An index and not a pointer, because the layer vector grows and may move its elements during
  // the walk. It is -1 until a canvas is met.
  int layer = -1;
  // The canvas that opened the current layer; a nested canvas without its own sorting does not
  // replace it.
  const Canvas* canvas = nullptr;
  bool worldSpace = false;
  glm::mat4 world{1.f};
  RectGeometry geometry;
  GroupState group;
  bool clipped = false;
  Rect clip;
  bool raycasterOff = false;
};

// Opens a layer and points the context at it, so that items from here down are collected there.
// The index is the vector's size before the insertion: 0 for the first layer, 1 for the next.
void AddLayer(std::vector<UILayer>& layers, VisitContext& ctx, const Canvas& canvas,
              int sceneRank) {
  UILayer layer;
  layer.sortingOrder = canvas.sortingOrder;
  layer.sceneRank = sceneRank;
  layer.index = static_cast<int>(layers.size());
  layers.push_back(std::move(layer));
  ctx.layer = static_cast<int>(layers.size()) - 1;
  ctx.canvas = &canvas;
}

void Visit(Object& o, VisitContext ctx, int sceneRank, std::vector<UILayer>& layers) {
  // Returning here leaves out the whole subtree, as the children are visited further down.
  if (!o.ActiveSelf()) return;
  const Canvas* canvas = o.GetComponent<Canvas>();
  if (canvas) {
    if (!canvas->Enabled()) return;  // a switched-off canvas hides everything below it
    if (!ctx.inCanvas) {
      ctx.geometry = canvas->RootGeometry();
      ctx.worldSpace = canvas->renderMode == RenderMode::WorldSpace;
      ctx.world = ctx.worldSpace ? o.GetTransform().WorldMatrix() : glm::mat4(1.f);
      ctx.group = GroupState{};
      ctx.clipped = false;
      ctx.raycasterOff = false;
      AddLayer(layers, ctx, *canvas, sceneRank);
    } else {
      if (const auto* rt = o.GetComponent<RectTransform>())
        ctx.geometry = rt->ChildGeometry(ctx.geometry);
      // Without its own sorting a nested canvas keeps drawing into the surrounding layer. With it,
      // only the layer changes: clipping, group state and geometry are still inherited.
      if (canvas->overrideSorting) AddLayer(layers, ctx, *canvas, sceneRank);
    }
    ctx.inCanvas = true;
    // Once set, this holds for everything below, even for a nested canvas whose raycaster is on. A
    // canvas with no raycaster at all does not set it.
    if (const auto* raycaster = o.GetComponent<GraphicRaycaster>();
        raycaster && !raycaster->Enabled())
      ctx.raycasterOff = true;
  } else if (ctx.inCanvas) {
    if (const auto* rt = o.GetComponent<RectTransform>()) {
      ctx.geometry = rt->ChildGeometry(ctx.geometry);
    } else {
      // An object without a RectTransform passes on only its x and y scale: a unit scale of (1, 1)
      // under a local scale of (2, 3, 1) becomes (2, 3).
      ctx.geometry.unitScale *= glm::vec2(o.GetTransform().LocalScale());
    }
  } else {
    // Outside a canvas an object draws nothing, even if it has a Graphic; it is only searched for
    // canvases below. Canvas groups and masks up here have no effect.
    for (Transform* child : o.GetTransform().Children())
      Visit(child->GetObject(), ctx, sceneRank, layers);
    return;
  }

  // Applied before the items are made, so a group also governs the graphics on its own object.
  for (const CanvasGroup* g : o.GetComponents<CanvasGroup>())
    if (g->Enabled()) ctx.group = g->Apply(ctx.group);

  const Rect rect = ctx.geometry.ToCanvas();
  for (const auto& c : o.Components()) {
    const auto* graphic = dynamic_cast<const Graphic*>(c.get());
    if (!graphic || !graphic->Enabled() || graphic->IsDestroyed()) continue;
    UIDrawItem item;
    item.object = &o;
    item.graphic = graphic;
    item.image = dynamic_cast<const UIImage*>(graphic);
    item.text = dynamic_cast<const Text*>(graphic);
    item.canvas = ctx.canvas;
    item.worldSpace = ctx.worldSpace;
    item.canvasWorld = ctx.world;
    item.rect = rect;
    // Degrees to radians: a turn of 90 becomes about 1.571. In world space it stays 0.
    if (!ctx.worldSpace) item.rotation = glm::radians(o.GetTransform().LocalEulerAngles().z);
    item.color = graphic->DrawColor();
    // A graphic alpha of 0.8 in a group of alpha 0.5 is drawn with 0.4.
    item.color.a *= ctx.group.alpha;
    item.clipped = ctx.clipped;
    item.clip = ctx.clip;
    item.pixelScale = ctx.geometry.unitScale;
    item.sortingOrder = ctx.canvas ? ctx.canvas->sortingOrder : 0;
    // World-space items never take pointers: their rectangles are in canvas units and cannot be
    // compared with a pixel position.
    item.raycastable =
        graphic->raycastTarget && ctx.group.blocksRaycasts && !ctx.raycasterOff && !ctx.worldSpace;
    // Hits does not read this, so an element that may not be used still covers what lies behind
    // it.
    item.interactable = ctx.group.interactable;
    layers[static_cast<std::size_t>(ctx.layer)].items.push_back(item);
  }

  // Done after the object's own items were added, so a mask clips its children but not its own
  // image. Inside another mask, both clips count.
  if (const auto* mask = o.GetComponent<RectMask>(); mask && mask->Enabled()) {
    ctx.clip = ctx.clipped ? ctx.clip.Intersect(rect) : rect;
    ctx.clipped = true;
  }
  for (Transform* child : o.GetTransform().Children())
    Visit(child->GetObject(), ctx, sceneRank, layers);
}

// Sorts the layers in place and joins their items back to front. Orders 0, 5, 0 within one scene
// come out as first, third, second. The order counts across all canvases, so a nested canvas with
// a lower order than its root is drawn behind the root's own items.
std::vector<UIDrawItem> Flatten(std::vector<UILayer>& layers) {
  std::stable_sort(layers.begin(), layers.end(), [](const UILayer& a, const UILayer& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.sceneRank != b.sceneRank) return a.sceneRank < b.sceneRank;
    return a.index < b.index;
  });
  std::vector<UIDrawItem> out;
  for (auto& l : layers) out.insert(out.end(), l.items.begin(), l.items.end());
  return out;
}

// The point must lie in the clip as well, so the part of an element that a mask hides cannot be
// hit.
bool Hits(const UIDrawItem& item, glm::vec2 p) {
  return item.raycastable && item.rect.Contains(p) && (!item.clipped || item.clip.Contains(p));
}

}  // namespace

UISystem::UISystem(Engine& engine) : engine_(engine) {
  // Registered before this one: Input latches its frame first, and the tweens and alerts
  // that click handlers start are there before any frame hook runs.
  engine.Require<Input>();
  engine.Require<TweenService>();
  engine.Require<AlertDialog>();
}

UISystem::~UISystem() = default;

void UISystem::SetScreenSize(glm::vec2 pixels) {
  // Both sides must be positive: (800, 0) is ignored and the last size is kept.
  if (pixels.x > 0.f && pixels.y > 0.f) screenSize_ = pixels;
}

Rect UISystem::SafeArea() const {
  // With a 1920 x 1080 window, insets of (50, 0) bottom-left and (0, 100) top-right give (50, 0)
  // to (1920, 980). Insets that leave nothing give the whole window.
  Rect r{safeMin_, screenSize_ - safeMax_};
  if (r.Empty()) return {{0.f, 0.f}, screenSize_};
  return r;
}

void UISystem::SetSafeInsets(glm::vec2 bottomLeft, glm::vec2 topRight) {
  // Negative insets count as 0, so the area cannot reach beyond the window.
  safeMin_ = glm::max(bottomLeft, glm::vec2(0.f));
  safeMax_ = glm::max(topRight, glm::vec2(0.f));
}

void UISystem::FeedText(std::string_view utf8) {
  engine_.Require<Input>().FeedText(utf8);
}

// --- drawing

void UISystem::CollectScene(Scene& scene, int sceneRank, std::vector<UILayer>& layers) const {
  VisitContext root;
  for (Object* o : scene.Roots()) Visit(*o, root, sceneRank, layers);
}

// Covers just the given scene; the persistent scene is not added.
std::vector<UIDrawItem> UISystem::CollectDrawList(Scene& scene) const {
  std::vector<UILayer> layers;
  CollectScene(scene, 0, layers);
  return Flatten(layers);
}

std::vector<UIDrawItem> UISystem::CollectDrawList() const {
  std::vector<UILayer> layers;
  // The scene that survives loads draws over the active one at equal sort order.
  if (Scene* active = engine_.ActiveScene()) CollectScene(*active, 0, layers);
  CollectScene(engine_.PersistentScene(), 1, layers);
  return Flatten(layers);
}

// --- hits

Object* UISystem::Raycast(glm::vec2 p) const {
  // The list runs back to front, so the walk from its end meets the topmost item first.
  const std::vector<UIDrawItem> items = CollectDrawList();
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (Hits(*it, p)) return it->object;
  return nullptr;
}

// An object with several graphics under the point is listed once, at the place of its topmost one.
std::vector<Object*> UISystem::RaycastAll(glm::vec2 p) const {
  std::vector<Object*> out;
  const std::vector<UIDrawItem> items = CollectDrawList();
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (Hits(*it, p) && std::find(out.begin(), out.end(), it->object) == out.end())
      out.push_back(it->object);
  return out;
}

// --- selection and typing

void UISystem::SetSelected(Selectable* selectable) {
  Selectable* old = selected_.Get();
  if (old == selectable) return;
  // Changed before any callback, so handlers that ask for the selection see the new one.
  selected_.Reset(selectable);
  if (old) old->OnDeselect();
  // OnDeselect may have selected something else; in that case this control is no longer the
  // selected one and gets no OnSelect.
  if (selectable && selected_.Get() == selectable) selectable->OnSelect();
}

void UISystem::SetFocusedField(InputField* field) {
  InputField* old = focused_.Get();
  if (old == field) return;
  // The new field is stored before the old one is deactivated. If the old one then calls
  // ClearFocusedField for itself, the call finds another field and does nothing, so going from
  // field to field does not switch text input off and on.
  focused_.Reset(field);
  if (old) old->DeactivateInputField();
  // Raised only when text input was off. Passing null raises nothing here; the event with false
  // then follows from BeginFrame.
  if (!textInputActive_ && focused_) {
    textInputActive_ = true;
    textInputChanged.Raise(true);
  }
}

void UISystem::ClearFocusedField(InputField* field) {
  // A field can give up only its own focus, so a late call from an earlier field cannot take it
  // from the current one.
  if (focused_.Get() != field) return;
  focused_.Reset();
  if (textInputActive_) {
    textInputActive_ = false;
    textInputChanged.Raise(false);
  }
}

// --- the frame

void UISystem::BeginFrame() {
  if (textInputActive_ && !focused_) {  // the field went away with its scene
    textInputActive_ = false;
    textInputChanged.Raise(false);
  }
  // Pointers come before typing, so a press that moves the focus decides which field gets this
  // frame's keys.
  ProcessTouches();
  ProcessMouse();
  ProcessTyping();
}

void UISystem::ProcessTouches() {
  const Input& input = engine_.Require<Input>();
  for (const Touch& t : input.Touches()) {
    PointerFrame f{t.position};
    f.touch = true;
    // The count test comes first because indexing the map would create an entry for an unknown
    // finger.
    const bool known = pointers_.count(t.fingerId) && pointers_[t.fingerId].pressed;
    switch (t.phase) {
      case TouchPhase::Began:
        f.down = true;
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        // A finger first seen while moving or resting has missed its start, so it is treated as
        // pressing now.
        f.down = !known;
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        f.down = !known;  // down and up within one frame: a tap
        f.up = true;
        break;
    }
    ProcessPointer(t.fingerId, f);
    // Dropped when the finger lifts, so the next touch with this id does not measure its movement
    // from the old place.
    if (f.up) pointers_.erase(t.fingerId);
  }
}

void UISystem::ProcessMouse() {
  const Input& input = engine_.Require<Input>();
  if (!input.MousePresent()) return;
  PointerFrame f{input.MousePosition()};
  // Only the left button presses elements. Down and up may both be set in one frame, which gives a
  // full click.
  f.down = input.GetMouseButtonDown(MouseButton::Left);
  f.up = input.GetMouseButtonUp(MouseButton::Left);
  f.scroll = input.MouseScroll();
  ProcessPointer(kMousePointerId, f);
}

void UISystem::ProcessPointer(int id, const PointerFrame& f) {
  PointerState& st = pointers_[id];
  PointerEventData data;
  data.pointerId = id;
  data.position = f.position;
  // The first sight of a pointer has no earlier position, so its delta is zero: first at (400,
  // 300) gives (0, 0), then (405, 300) gives (5, 0).
  data.delta = st.known ? f.position - st.position : glm::vec2(0.f);
  data.pressPosition = st.pressPosition;
  st.position = f.position;
  st.known = true;
  Object* hit = Raycast(f.position);
  data.hit = hit;

  // A finger hovers only while it touches; the mouse hovers all the time.
  if (!f.touch || f.down || st.pressed) UpdateHover(st, data, hit);
  // Press, drag and release are tested in this order and not as alternatives, so a pointer that
  // goes down and up within one frame passes through all of them.
  if (f.down && !st.pressed) Press(st, data, hit);
  if (st.pressed) Drag(st, data);
  if (f.up && st.pressed) Release(st, data, hit);
  // A lifted finger is over nothing: everything it hovered gets its exit event before
  // ProcessTouches drops the state.
  if (f.touch && f.up) UpdateHover(st, data, nullptr);
  if (f.scroll != 0.f && hit) {
    data.scrollDelta = f.scroll;
    ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(data); });
  }
}

// Compares the hit and its parents with those of the last frame, and sends exits before enters.
// Moving from one button to another in the same panel exits the first and enters the second, while
// the panel, being in both chains, hears nothing.
void UISystem::UpdateHover(PointerState& st, PointerEventData& data, Object* hit) {
  std::vector<Object*> chain;
  for (Object* o = hit; o; o = o->Parent()) chain.push_back(o);
  auto inChain = [&](Object* o) { return std::find(chain.begin(), chain.end(), o) != chain.end(); };
  // A copy, because the stored list is replaced below while the old one is still needed to tell
  // which objects are new.
  const std::vector<Ref<Object>> old = st.hovered;
  for (const auto& ref : old) {
    Object* o = ref.Get();
    if (o && !inChain(o))
      Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  }
  st.hovered.clear();
  for (Object* o : chain) st.hovered.emplace_back(o);
  for (Object* o : chain) {
    const bool was =
        std::any_of(old.begin(), old.end(), [&](const Ref<Object>& r) { return r.Get() == o; });
    if (!was)
      Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
  }
}

void UISystem::Press(PointerState& st, PointerEventData& data, Object* hit) {
  st.pressPosition = data.position;
  data.pressPosition = data.position;
  // Pressing anywhere but the selected control lets go of it (ends typing).
  Object* selectable = FindHandler<Selectable>(hit);
  // FindHandler climbs from the hit, so pressing a label inside the selected button counts as
  // pressing the button and keeps it selected.
  if (Selectable* sel = selected_.Get(); sel && (!selectable || &sel->GetObject() != selectable))
    SetSelected(nullptr);
  Object* press = ExecuteHierarchy<IPointerDownHandler>(
      hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // With no handler for the down event, the object that would take the click is remembered, so
  // that Release can still match it.
  if (!press) press = FindHandler<IPointerClickHandler>(hit);
  st.press.Reset(press);
  // Looked up apart from the press, so the press and the drag may belong to different objects.
  st.drag.Reset(FindHandler<IDragHandler>(hit));
  // Set even when nothing was hit: a press on empty space that slides onto a button is not a new
  // press, and ends without a click.
  st.pressed = true;
  st.dragging = false;
  st.eligibleForClick = true;
}

void UISystem::Drag(PointerState& st, PointerEventData& data) {
  Object* drag = st.drag.Get();
  // With nothing to drag, the press stays eligible for a click however far the pointer moves.
  if (!drag) return;
  data.pointerPress = st.press.Get();
  data.pointerDrag = drag;
  // Measured from where the press began, not from the last frame. At the default threshold of 10,
  // a press at (100, 100) is not yet a drag at (106, 100), but is one at (106, 108), exactly 10
  // away.
  if (!st.dragging && glm::length(data.position - st.pressPosition) >= dragThreshold) {
    st.dragging = true;
    data.dragging = true;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    // A drag taken by another object cancels the press: no click follows.
    if (Object* press = st.press.Get(); press != drag) {
      // The pressed object gets its up event now, since Release will no longer know it.
      if (press)
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      st.press.Reset();
      st.eligibleForClick = false;
    }
  }
  data.dragging = st.dragging;
  // The frame that begins a drag can send OnDrag too; later frames without movement send nothing.
  if (st.dragging && data.delta != glm::vec2(0.f))
    Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

// The up event goes to the pressed object wherever the pointer is now. The click also needs that
// object to be the click handler under the pointer: sliding off a button and letting go gives no
// click, sliding back on first does. An object that was both pressed and dragged can still be
// clicked.
void UISystem::Release(PointerState& st, PointerEventData& data, Object* hit) {
  Object* press = st.press.Get();
  data.pointerPress = press;
  data.pointerDrag = st.drag.Get();
  data.dragging = st.dragging;
  if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  Object* clickHandler = FindHandler<IPointerClickHandler>(hit);
  if (press && press == clickHandler && st.eligibleForClick)
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  if (st.dragging) {
    if (Object* drag = st.drag.Get())
      Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
  // Position and hover are kept, as the mouse goes on using them between presses.
  st.press.Reset();
  st.drag.Reset();
  st.pressed = false;
  st.dragging = false;
  st.eligibleForClick = false;
}

void UISystem::ProcessTyping() {
  InputField* field = focused_.Get();
  if (!field || !field->IsFocused()) return;
  const Input& input = engine_.Require<Input>();
  // Text goes in before the editing keys, and Return is handled last, so characters typed in the
  // same frame still reach the field before its edit ends.
  if (!input.InputString().empty()) field->Insert(input.InputString());
  // Deleting and moving by one step repeat while the key is held; Home, End and Return act once
  // per press.
  if (input.GetKeyRepeated(Key::Backspace)) field->Backspace();
  if (input.GetKeyRepeated(Key::Delete)) field->DeleteForward();
  if (input.GetKeyRepeated(Key::Left)) field->MoveCaret(-1);
  if (input.GetKeyRepeated(Key::Right)) field->MoveCaret(1);
  if (input.GetKeyDown(Key::Home)) field->MoveCaretToStart();
  if (input.GetKeyDown(Key::End)) field->MoveCaretToEnd();
  if (input.GetKeyDown(Key::Return)) field->DeactivateInputField();
}

// Follows Press and Release without a raycast, so it reaches the target even when another element
// covers it. It uses no stored pointer state: hover and drags in progress stay as they are.
bool UISystem::SimulateClick(Object& target) {
  PointerEventData data;
  data.pointerId = kSimulatedPointerId;
  data.position = data.pressPosition = RectTransform::GeometryOf(target).ToCanvas().Center();
  data.hit = &target;
  Object* selectable = FindHandler<Selectable>(&target);
  if (Selectable* sel = selected_.Get(); sel && (!selectable || &sel->GetObject() != selectable))
    SetSelected(nullptr);
  Object* press = ExecuteHierarchy<IPointerDownHandler>(
      &target, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  if (!press) press = FindHandler<IPointerClickHandler>(&target);
  data.pointerPress = press;
  if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  Object* clickHandler = FindHandler<IPointerClickHandler>(&target);
  // The object that took the press must also be the one that handles clicks. A label inside a
  // button works, since both lookups climb to the button.
  if (!press || press != clickHandler) return false;
  Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  return true;
}

}  // namespace gh

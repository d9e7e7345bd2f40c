/*
 * Computes where each part of the driving screen goes and moves it there whenever the canvas, the
 * safe area or the presence of touch controls changes. Apply runs at start and in every
 * LateUpdate: it hides or shows the HUD, measures the canvas, and calls LayOut only when a
 * measurement differs from the last. LayOut takes the HUD's rectangles from
 * DrivingHudLayout::Compute, which touches no objects, and scales the full-screen designs with
 * FitDesign. All rectangles are in canvas units from the bottom left.
 */
#include "content/scenes/drive/DrivingScreenLayout.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "platform/vehicle/MobileControlsLayout.h"
#include "platform/vehicle/VehicleMobileButtons.h"
#include "session/GameCanvas.h"

namespace gh {

namespace {

constexpr float kMargin = MobileControlsLayout::kMargin;
constexpr float kGap = MobileControlsLayout::kGap;

Rect At(glm::vec2 min, glm::vec2 size) {
  return {min, min + size};
}

// Rectangles count as apart when their intersection is empty.
bool Apart(const Rect& a, const Rect& b) {
  return a.Intersect(b).Empty();
}

// Puts an object on `r`, ignoring an unset reference or an object without a RectTransform. The
// size is divided by the scale that is then applied: a 336-wide speedometer at 0.8 keeps a layout
// width of 420, so its children stay at their design positions.
void PlaceIn(const Ref<Object>& o, const Rect& r, float scale = 1.f) {
  if (!o) return;
  RectTransform* rt = o->GetComponent<RectTransform>();
  if (!rt) return;
  rt->Place({0.f, 0.f}, r.min, r.Size() / scale);
  rt->SetLocalScale({scale, scale, 1.f});
}

// `fit` holds the centre in x and y and the scale in z, as FitDesign returns it. The pivot moves
// to the middle so that the position means the centre and scaling grows evenly around it.
void Fit(const Ref<Object>& o, glm::vec3 fit) {
  if (!o) return;
  RectTransform* rt = o->GetComponent<RectTransform>();
  if (!rt) return;
  rt->Place({0.f, 0.f}, glm::vec2(fit), DrivingHudLayout::kDesign);
  rt->pivot = glm::vec2(0.5f);
  rt->SetLocalScale({fit.z, fit.z, 1.f});
}

}  // namespace

DrivingHudRects DrivingHudLayout::Compute(glm::vec2 canvas, Rect safe, bool touch) {
  // An empty safe area would collapse the layout, so the full canvas stands in for it.
  if (safe.Empty()) safe = {{0.f, 0.f}, canvas};
  DrivingHudRects r;
  const glm::vec2 top{safe.max.x - kMargin, safe.max.y - kMargin};
  // Top row: score on the left; pause, respawn and horn on the right.
  r.score = At({safe.min.x + kMargin, top.y - 150.f}, {420.f, 150.f});
  r.pause = At(top - glm::vec2(130.f), glm::vec2(130.f));
  r.respawn = At({r.pause.min.x - kGap - 200.f, top.y - 90.f}, {200.f, 90.f});
  r.horn = At({r.respawn.min.x - kGap - 160.f, top.y - 90.f}, {160.f, 90.f});
  // The lives badge in the middle of the top row, or under the score when that is crowded.
  r.lives = At({canvas.x * 0.5f - 180.f, top.y - 64.f}, {360.f, 64.f});
  // Widened by one gap on each side, so the badge gives way when it would come too close and not
  // only when it overlaps. On a canvas 1920 wide the centred badge covers x from 780 to 1140.
  const Rect wideScore{r.score.min - glm::vec2(kGap), r.score.max + glm::vec2(kGap)};
  const Rect wideHorn{r.horn.min - glm::vec2(kGap), r.horn.max + glm::vec2(kGap)};
  if (!Apart(r.lives, wideScore) || !Apart(r.lives, wideHorn))
    r.lives = At({r.score.min.x, r.score.min.y - kGap - 64.f}, {360.f, 64.f});

  // Near-miss pop-ups either side of the car, a little above the middle.
  const float popY = safe.min.y + safe.Height() * 0.6f - 55.f;
  r.leftPopUp = At({canvas.x * 0.5f - kGap * 2.f - 300.f, popY}, {300.f, 110.f});
  r.rightPopUp = At({canvas.x * 0.5f + kGap * 2.f, popY}, {300.f, 110.f});

  // The speedometer: bottom right without touch controls; with them, between the two
  // thumbs' controls when there is room, else above the right thumb's.
  if (!touch) {
    r.speedometer = At({top.x - kSpeedometer.x, safe.min.y + kMargin}, kSpeedometer);
    return r;
  }
  const MobileControlRects c = MobileControlsLayout::Compute(canvas, safe);
  const Rect leftThumb = c.LeftCluster(), rightThumb = c.RightCluster();
  const float from = leftThumb.max.x + kGap, to = rightThumb.min.x - kGap;
  const float room = to - from;
  // Never enlarged, only shrunk to the free width: 336 units of room give 0.8, or 336 x 168. Below
  // 0.7, such as 280 units of room, the other branch is used.
  float scale = std::min(1.f, room / kSpeedometer.x);
  if (scale >= 0.7f) {
    const glm::vec2 size = kSpeedometer * scale;
    // Centred on the canvas where possible, then pushed inside the gap between the thumbs'
    // controls. Since the scale is limited by `room`, the meter fits there.
    const float x = std::clamp(canvas.x * 0.5f - size.x * 0.5f, from, to - size.x);
    r.speedometer = At({x, safe.min.y + kMargin}, size);
  } else {
    // The space from the right thumb's controls up to the lower of pause and respawn. If 126 units
    // are free the scale is 0.6; it does not drop below 0.4 even when less is free.
    const float below = std::min(r.pause.min.y, r.respawn.min.y) - kGap;
    const float above = rightThumb.max.y + kGap;
    scale = std::clamp((below - above) / kSpeedometer.y, 0.4f, 1.f);
    const glm::vec2 size = kSpeedometer * scale;
    r.speedometer = At({top.x - size.x, above}, size);
  }
  r.speedometerScale = scale;
  return r;
}

glm::vec3 DrivingHudLayout::FitDesign(Rect safe) {
  // The tighter side decides, so the whole design fits, and it grows by at most a quarter. A safe
  // area of 1600 x 1200 gives 1600 / 1920, about 0.83.
  const float scale = std::min({safe.Width() / kDesign.x, safe.Height() / kDesign.y, 1.25f});
  const glm::vec2 centre = safe.Center();
  return {centre, scale};
}

void DrivingScreenLayout::Apply() {
  // Nothing of the run draws over the pause menu or the results.
  const GameCanvas* canvas = Canvas.Get();
  const bool menus = canvas && (canvas->Paused() || canvas->ShowingResults());
  // Done before the early return below, because pausing changes neither the canvas nor the safe
  // area. Raycasts are switched off too, as a transparent group could otherwise still take
  // presses.
  if (CanvasGroup* group = HudGroup.Get()) {
    group->alpha = menus ? 0.f : 1.f;
    group->blocksRaycasts = !menus;
    group->interactable = !menus;
  }
  VehicleMobileButtons* buttons = MobileButtons.Get();
  if (buttons) buttons->SetHidden(menus);

  const RectGeometry g = RectTransform::GeometryOf(GetObject());
  const Rect pixels = g.ToCanvas();
  // The lower limit prevents a division by zero while the canvas has no scale.
  const glm::vec2 unit = glm::max(g.unitScale, glm::vec2(1e-6f));
  const glm::vec2 size = pixels.Size() / unit;
  const Rect safePx = GetEngine().Require<UISystem>().SafeArea().Intersect(pixels);
  // From pixels to canvas units measured from the canvas's own corner: at a unit scale of 0.5, an
  // inset of 40 pixels becomes 80 units.
  const Rect safe{(safePx.min - pixels.min) / unit, (safePx.max - pixels.min) / unit};
  const int touch = buttons && buttons->Shown() ? 1 : 0;
  // The stored values start at -1, which no measurement gives, so the first call always lays out.
  if (size == canvas_ && safe == safe_ && touch == touch_) return;
  canvas_ = size;
  safe_ = safe;
  touch_ = touch;
  LayOut(size, safe, touch == 1);
}

void DrivingScreenLayout::LayOut(glm::vec2 canvas, Rect safe, bool touch) {
  const DrivingHudRects r = DrivingHudLayout::Compute(canvas, safe, touch);
  PlaceIn(ScorePanel, r.score);
  // Shares the score panel's top left corner and width but is 90 high, since it takes the score's
  // place in free drive.
  PlaceIn(FreeDrivePanel, At({r.score.min.x, r.score.max.y - 90.f}, {r.score.Width(), 90.f}));
  PlaceIn(Lives, r.lives);
  PlaceIn(PauseButton, r.pause);
  PlaceIn(RespawnButton, r.respawn);
  PlaceIn(HornButton, r.horn);
  PlaceIn(Speedometer, r.speedometer, r.speedometerScale);
  PlaceIn(LeftPopUp, r.leftPopUp);
  PlaceIn(RightPopUp, r.rightPopUp);
  const glm::vec3 fit = DrivingHudLayout::FitDesign(safe);
  for (const Ref<Object>* frame : {&PauseFrame, &ResultsFrame, &LoadingFrame, &NoCarFrame})
    Fit(*frame, fit);
}

}  // namespace gh

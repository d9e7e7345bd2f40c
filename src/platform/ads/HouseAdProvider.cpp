/*
 * Draws a full-screen advertisement from UI objects in the active scene and times it. Show picks a
 * creative, stores the callback and builds the overlay; Update counts down, and either its end or
 * the skip button goes through End, which closes the overlay and reports the outcome. The stored
 * callback doubles as the showing flag, so clearing it is what ends an advertisement. Close on its
 * own reports nothing, which is the path for an unloading scene or a destroyed overlay.
 */
#include "platform/ads/HouseAdProvider.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"

namespace gh {

namespace {

using glm::vec2;
using glm::vec4;

constexpr vec2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1.f}, kTopRight{1.f, 1.f}, kBottom{0.5f, 0.f};
constexpr vec4 kInk{0.03f, 0.035f, 0.05f, 1.f};
constexpr vec4 kTyre{0.06f, 0.06f, 0.07f, 1.f};
constexpr vec4 kPale{0.85f, 0.88f, 0.92f, 1.f};

Object& Box(Scene& s, const char* name, Object& parent, vec2 anchor, vec2 at, vec2 size, vec4 c) {
  Object& o = UIFactory::CreateImage(s, name, &parent, c);
  o.GetComponent<RectTransform>()->Place(anchor, at, size);
  return o;
}

Text& Line(Scene& s, const char* name, Object& parent, std::string text, int size, vec2 at,
           vec2 box, vec4 colour) {
  Object& o = UIFactory::CreateText(s, name, &parent, std::move(text), size);
  o.GetComponent<RectTransform>()->Place(kCentre, at, box);
  Text& t = *o.GetComponent<Text>();
  t.alignment = TextAnchor::MiddleCenter;
  t.color = colour;
  t.wrap = false;
  t.fontStyle = FontStyle::Bold;
  return t;
}

// Scales the colour channels only; alpha stays, so a darker shade is no more transparent.
vec4 Shade(vec4 c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

// A side view of a car in the creative's colour, out of plain blocks.
void BuildCar(Scene& s, Object& stage, vec4 paint) {
  Box(s, "Shadow", stage, kCentre, {0.f, -118.f}, {760.f, 26.f}, {0.f, 0.f, 0.f, 0.55f});
  Box(s, "Body", stage, kCentre, {0.f, -40.f}, {720.f, 120.f}, paint);
  Box(s, "Sill", stage, kCentre, {0.f, -92.f}, {640.f, 22.f}, Shade(paint, 0.55f));
  Box(s, "Cabin", stage, kCentre, {-30.f, 60.f}, {400.f, 90.f}, Shade(paint, 0.8f));
  Box(s, "FrontGlass", stage, kCentre, {-120.f, 62.f}, {170.f, 64.f}, {0.55f, 0.7f, 0.85f, 0.9f});
  Box(s, "RearGlass", stage, kCentre, {70.f, 62.f}, {150.f, 64.f}, {0.55f, 0.7f, 0.85f, 0.9f});
  Box(s, "Headlight", stage, kCentre, {-338.f, -22.f}, {44.f, 26.f}, {1.f, 0.97f, 0.8f, 1.f});
  Box(s, "Taillight", stage, kCentre, {340.f, -22.f}, {40.f, 26.f}, {0.9f, 0.1f, 0.08f, 1.f});
  Box(s, "Stripe", stage, kCentre, {0.f, -28.f}, {720.f, 12.f}, kPale);
  for (const float x : {-220.f, 220.f}) {
    // Rim and hub are children of the tyre, so their zero offset centres them on it whichever x
    // the tyre has.
    Object& tyre = Box(s, "Tyre", stage, kCentre, {x, -96.f}, {128.f, 128.f}, kTyre);
    Box(s, "Rim", tyre, kCentre, {0.f, 0.f}, {72.f, 72.f}, kPale);
    Box(s, "Hub", tyre, kCentre, {0.f, 0.f}, {26.f, 26.f}, kTyre);
  }
  // Speed lines behind the car.
  for (int i = 0; i < 4; ++i) {
    // The four lines sit at y 70, 20, -30 and -80, with x alternating between 520 and 550 and
    // widths shrinking from 180 to 90.
    const float y = 70.f - 50.f * static_cast<float>(i);
    Box(s, "SpeedLine", stage, kCentre, {520.f + 30.f * static_cast<float>(i % 2), y},
        {180.f - 30.f * static_cast<float>(i), 8.f}, {1.f, 1.f, 1.f, 0.35f});
  }
}

}  // namespace

HouseAdProvider::HouseAdProvider(Engine& engine, HouseAdSettings settings)
    : engine_(engine), settings_(std::move(settings)) {
  // The modulo keeps the start inside the list: firstCreative 7 with 3 creatives starts at 1. An
  // empty list is left out because it would divide by zero.
  if (!settings_.creatives.empty()) next_ = settings_.firstCreative % settings_.creatives.size();
}

HouseAdProvider::~HouseAdProvider() = default;

std::size_t HouseAdProvider::Pick(AdContentRating maxRating) const {
  const std::size_t count = settings_.creatives.size();
  // Tries each creative once, wrapping at the end: with next_ 2 of 3 the order is 2, 0, 1. Ratings
  // compare by their order in the enum, so a PG limit admits G and PG. An empty list falls through
  // to npos.
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = (next_ + i) % count;
    if (settings_.creatives[at].rating <= maxRating) return at;
  }
  return std::string::npos;
}

bool HouseAdProvider::IsReady(const AdRequest& request) const {
  return !IsShowing() && engine_.ActiveScene() != nullptr &&
         Pick(request.maxRating) != std::string::npos;
}

const HouseAdCreative* HouseAdProvider::Current() const {
  // current_ keeps its old value after an advertisement ends, so it counts only while one is
  // showing.
  return IsShowing() ? &settings_.creatives[current_] : nullptr;
}

void HouseAdProvider::Show(const AdRequest& request, Finished finished) {
  const std::size_t at = Pick(request.maxRating);
  Scene* scene = engine_.ActiveScene();
  // Leaves finished_ empty and does not call the callback, so IsShowing stays false and AdService
  // clears its number on its next Update.
  if (at == std::string::npos || !scene) {
    Log::Warning("ads: house advertisement asked for while none can show");
    return;
  }
  current_ = at;
  // Continues after the creative picked, not after the old next_, so those passed over for their
  // rating wait for the next round.
  next_ = (at + 1) % settings_.creatives.size();
  // From here on IsShowing returns true.
  finished_ = std::move(finished);
  remaining_ = settings_.seconds;
  // Has to be set before Build, which reads muted_ when it creates the jingle.
  muted_ = request.muted;
  scene_ = scene;
  Build(*scene, settings_.creatives[at]);
  ShowCountdown();
  Log::Info("ads: house advertisement \"", settings_.creatives[at].title, "\" for ",
            settings_.seconds, " s");
}

void HouseAdProvider::Build(Scene& s, const HouseAdCreative& creative) {
  Object& root = UIFactory::CreateCanvas(s, "HouseAd", settings_.sortingOrder);
  root_ = &root;
  // Full screen, and it takes every touch so nothing behind it can be used.
  UIFactory::CreatePanel(s, "Backdrop", &root, kInk);
  Object& glow = Box(s, "Glow", root, kCentre, {0.f, -10.f}, {1500.f, 420.f},
                     {creative.colour.r, creative.colour.g, creative.colour.b, 0.16f});
  Box(s, "Floor", glow, kBottom, {0.f, 0.f}, {1500.f, 6.f}, Shade(creative.colour, 0.9f));

  Line(s, "Headline", root, creative.headline, 40, {0.f, 380.f}, {1400.f, 60.f}, creative.colour);
  Line(s, "Title", root, creative.title, 96, {0.f, 290.f}, {1600.f, 120.f}, {1.f, 1.f, 1.f, 1.f});
  Object& stage = UIFactory::CreateElement(s, "Showcase", &root);
  stage.GetComponent<RectTransform>()->Place(kCentre, {0.f, -10.f}, {900.f, 360.f});
  BuildCar(s, stage, creative.colour);
  Line(s, "Tagline", root, creative.tagline, 44, {0.f, -285.f}, {1600.f, 70.f}, kPale);

  Object& bar =
      Box(s, "Progress", root, kBottom, {0.f, 60.f}, {1200.f, 16.f}, {1.f, 1.f, 1.f, 0.15f});
  // Anchored to the left edge of the bar with no width; ShowCountdown sets the width as time
  // passes.
  Object& fill = Box(s, "Fill", bar, {0.f, 0.5f}, {0.f, 0.f}, {0.f, 16.f}, creative.colour);
  progress_ = &fill;
  Object& count = UIFactory::CreateText(s, "Countdown", &root, "", 36);
  count.GetComponent<RectTransform>()->Place(kBottom, {0.f, 110.f}, {900.f, 60.f});
  Text& countText = *count.GetComponent<Text>();
  countText.alignment = TextAnchor::MiddleCenter;
  countText.color = kPale;
  countdown_ = &countText;

  Object& skip = UIFactory::CreateButton(s, "SkipButton", &root, "SKIP", 34);
  skip.GetComponent<RectTransform>()->Place(kTopRight, {-40.f, -40.f}, {220.f, 84.f});
  skip.GetComponent<UIImage>()->color = {0.f, 0.f, 0.f, 0.6f};
  // The button ends in the same Skip that code can call, and Skip ignores a press when nothing is
  // showing.
  skip.GetComponent<Button>()->onClick.AddListener([this] { Skip(); });
  Object& badge =
      Box(s, "Badge", root, {0.f, 1.f}, {40.f, -40.f}, {150.f, 60.f}, {1.f, 1.f, 1.f, 0.12f});
  Line(s, "BadgeText", badge, "AD", 30, {0.f, 0.f}, {150.f, 60.f}, kPale);

  if (!creative.soundPath.empty()) {
    AudioSourceSettings sound;
    sound.clip = engine_.GetResources().Load<AudioClip>(creative.soundPath);
    sound.volume = 0.7f;
    sound.mute = muted_;
    AudioSource& source = s.CreateObject("Jingle", &root).AddComponent<AudioSource>(sound);
    jingle_ = &source;
    source.Play();
  }
}

void HouseAdProvider::ShowCountdown() {
  // Rounded up, so 4.2 seconds left reads 5 and the text does not reach 0 while time remains.
  const int seconds = static_cast<int>(std::ceil(remaining_));
  if (Text* t = countdown_.Get()) t->text = "Reward in " + std::to_string(seconds);
  if (Object* fill = progress_.Get()) {
    // The share of time already spent: with 2 of 5 seconds left it is 0.6, a fill 720 wide out of
    // 1200. A length of zero counts as done, which avoids the division.
    const float done = settings_.seconds > 0.f ? 1.f - remaining_ / settings_.seconds : 1.f;
    fill->GetComponent<RectTransform>()->sizeDelta.x = 1200.f * done;
  }
}

void HouseAdProvider::SetMuted(bool muted) {
  muted_ = muted;
  // The jingle exists only for a creative with a sound path, so the reference may be empty.
  if (AudioSource* source = jingle_.Get()) source->Settings().mute = muted;
}

void HouseAdProvider::Update() {
  if (!IsShowing()) return;
  if (!root_.Get()) {  // someone destroyed the overlay: no outcome
    Close();
    return;
  }
  // Returns before any time is subtracted, so paused frames do not shorten the countdown.
  if (engine_.ApplicationPaused()) return;
  remaining_ -= engine_.GetTime().UnscaledDeltaTime();
  if (remaining_ <= 0.f) {
    // Stops the overshoot of the last frame from showing as a negative SecondsLeft.
    remaining_ = 0.f;
    End(AdOutcome::Completed);
    return;
  }
  ShowCountdown();
}

void HouseAdProvider::Skip() {
  if (IsShowing()) End(AdOutcome::Skipped);
}

void HouseAdProvider::End(AdOutcome outcome) {
  // Taken out first because Close clears finished_. The call comes after Close, so a callback that
  // starts the next advertisement does not have its new overlay torn down.
  Finished finished = std::exchange(finished_, nullptr);
  Close();
  if (finished) finished(outcome);
}

void HouseAdProvider::Close() {
  finished_ = nullptr;
  // The reference is empty when the overlay was already destroyed; then only the state below is
  // reset.
  if (Object* root = root_.Get(); root && scene_) scene_->Destroy(*root);
  root_.Reset();
  countdown_.Reset();
  progress_.Reset();
  jingle_.Reset();
  scene_ = nullptr;
}

void HouseAdProvider::SceneUnloading(Scene& scene) {
  // Unloading another scene leaves the advertisement running. With nothing on show scene_ is null,
  // so no scene matches.
  if (&scene != scene_) return;
  Log::Info("ads: the house advertisement ends with its scene");
  Close();
}

}  // namespace gh

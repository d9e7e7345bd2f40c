// The advertising provider for real play. No advertising network is reachable, so it
// shows the game's own content: a full-screen showcase over the active scene with a
// countdown; the advertisement completes when the countdown ends, and the skip control
// ends it without a reward. It honours the content rating and plays its jingle unless
// muted. The countdown runs on the unscaled clock and holds while the app is paused.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/ads/AdProvider.h"
#include "platform/core/Ref.h"

namespace gh {

class AudioSource;
class Engine;
class Object;
class Text;

// One advertisement of the game's own content.
struct HouseAdCreative {
  std::string headline;  // small line above the title ("NEW IN THE GARAGE")
  std::string title;     // what is shown off (a car's name)
  std::string tagline;   // the line under it
  glm::vec4 colour{0.98f, 0.62f, 0.08f, 1.f};
  AdContentRating rating = AdContentRating::G;
  std::string soundPath;  // resource path of its jingle; empty: silent
};

struct HouseAdSettings {
  float seconds = 5.f;  // length of the countdown
  int sortingOrder = 100;
  std::size_t firstCreative = 0;  // where the rotation starts
  std::vector<HouseAdCreative> creatives;
};

class HouseAdProvider : public AdProvider {
 public:
  HouseAdProvider(Engine& engine, HouseAdSettings settings);
  ~HouseAdProvider() override;

  std::string_view NetworkName() const override { return "house"; }
  bool IsReady(const AdRequest& request) const override;
  void Show(const AdRequest& request, Finished finished) override;
  bool IsShowing() const override { return static_cast<bool>(finished_); }
  void SetMuted(bool muted) override;
  void Update() override;
  void SceneUnloading(Scene& scene) override;

  // The skip control: ends the advertisement without a reward.
  void Skip();
  float SecondsLeft() const { return remaining_; }
  // The creative on show; null when none is.
  const HouseAdCreative* Current() const;

 private:
  // The next creative the rating allows, from `next_` on; npos when none.
  std::size_t Pick(AdContentRating maxRating) const;
  void Build(Scene& scene, const HouseAdCreative& creative);
  void End(AdOutcome outcome);
  void Close();
  void ShowCountdown();

  Engine& engine_;
  HouseAdSettings settings_;
  std::size_t next_ = 0;
  std::size_t current_ = 0;
  float remaining_ = 0.f;
  bool muted_ = false;
  Finished finished_;
  Scene* scene_ = nullptr;
  Ref<Object> root_;
  Ref<Text> countdown_;
  Ref<Object> progress_;
  Ref<AudioSource> jingle_;
};

}  // namespace gh

// Where rewarded advertisements come from: a provider decides readiness and shows one at
// a time; the advertising service (AdService) wraps it with initialisation, options and
// the completed and skipped notifications. Providers: HouseAdProvider, ScriptedAdProvider.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace gh {

class Scene;

// The content ratings an advertisement can carry, mildest first.
enum class AdContentRating { G, PG, T, MA };

std::optional<AdContentRating> ParseAdContentRating(std::string_view text);  // "G", "PG", ...
std::string_view ToString(AdContentRating rating);

enum class AdOutcome { Completed, Skipped };

// What an advertisement being asked for must honour.
struct AdRequest {
  AdContentRating maxRating = AdContentRating::G;  // nothing above this may show
  bool muted = false;                              // the advertisement plays silently
};

class AdProvider {
 public:
  using Finished = std::function<void(AdOutcome)>;

  virtual ~AdProvider() = default;

  virtual std::string_view NetworkName() const = 0;
  // An advertisement allowed by `request` could start now.
  virtual bool IsReady(const AdRequest& request) const = 0;
  // Starts one (only called when ready). `finished` is called once, on the main thread,
  // when it ends; never from inside Show.
  virtual void Show(const AdRequest& request, Finished finished) = 0;
  virtual bool IsShowing() const = 0;
  virtual void SetMuted(bool muted) {}
  // --- driven by the service
  virtual void Update() {}
  // The scene an advertisement is drawn in goes away: it ends without an outcome.
  virtual void SceneUnloading(Scene& scene) {}
};

}  // namespace gh

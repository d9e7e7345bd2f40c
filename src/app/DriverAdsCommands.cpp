// ads: scripts the advertising provider of a driven run (--ads scripted).
#include <nlohmann/json.hpp>

#include "app/AutomationDriver.h"
#include "app/DriverCommands.h"
#include "platform/ads/AdService.h"
#include "platform/ads/ScriptedAdProvider.h"
#include "platform/core/Engine.h"

namespace gh {

void RegisterAdsCommands(AutomationDriver& driver) {
  Engine& engine = driver.GetEngine();
  // The service is looked up on each call rather than at registration, so the command follows
  // whatever provider the engine holds when it runs.
  driver.Register("ads", [&engine](const nlohmann::json& c) {
    const std::string action = AutomationDriver::String(c, "action");
    AdService* ads = engine.Find<AdService>();
    // A missing service and a provider of another type both end as null here and share one error,
    // raised before the action itself is checked.
    auto* scripted = ads ? dynamic_cast<ScriptedAdProvider*>(&ads->Provider()) : nullptr;
    if (!scripted) throw DriverError("the advertising provider is not scripted (--ads scripted)");
    if (action == "ready" || action == "unready") {
      scripted->SetReady(action == "ready");
    } else if (action == "complete" || action == "skip") {
      // A false result means there was nothing to end, which fails the command instead of replying
      // as if it had worked.
      const bool ended = action == "complete" ? scripted->Complete() : scripted->Skip();
      if (!ended) throw DriverError("no advertisement is showing");
    } else {
      throw DriverError("action must be ready, unready, complete or skip");
    }
    // Read after the action has been applied, so the reply shows its effect.
    return nlohmann::json{{"ready", ads->IsRewardedAdReady()},
                          {"showing", ads->IsShowing()},
                          {"muted", ads->AppMuted()},
                          {"rating", ads->ExtraOption(AdService::kMaxContentRatingOption)}};
  });
}

}  // namespace gh

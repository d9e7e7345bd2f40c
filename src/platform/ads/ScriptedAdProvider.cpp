/*
 * Keeps the callback from Show until End takes it, emptying the member first so the callback can
 * start another advertisement.
 */
#include "platform/ads/ScriptedAdProvider.h"

#include <utility>

namespace gh {

void ScriptedAdProvider::Show(const AdRequest& request, Finished finished) {
  lastRequest_ = request;
  muted_ = request.muted;
  ++shownCount_;
  finished_ = std::move(finished);
}

bool ScriptedAdProvider::End(AdOutcome outcome) {
  if (!finished_) return false;
  Finished finished = std::exchange(finished_, nullptr);
  finished(outcome);
  return true;
}

}  // namespace gh

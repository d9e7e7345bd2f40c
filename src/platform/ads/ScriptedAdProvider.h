// The advertising provider for automation and tests: advertisements are ready until told
// otherwise, and one that shows ends only when told to complete or to be skipped.
#pragma once

#include "platform/ads/AdProvider.h"

namespace gh {

class ScriptedAdProvider : public AdProvider {
 public:
  std::string_view NetworkName() const override { return "scripted"; }
  bool IsReady(const AdRequest& request) const override { return ready_; }
  void Show(const AdRequest& request, Finished finished) override;
  bool IsShowing() const override { return static_cast<bool>(finished_); }
  void SetMuted(bool muted) override { muted_ = muted; }

  // --- the script
  void SetReady(bool ready) { ready_ = ready; }
  bool Ready() const { return ready_; }
  // End the advertisement on show; false when none is showing.
  bool Complete() { return End(AdOutcome::Completed); }
  bool Skip() { return End(AdOutcome::Skipped); }

  // --- what the last advertisement was asked to honour
  const AdRequest& LastRequest() const { return lastRequest_; }
  bool Muted() const { return muted_; }
  int ShownCount() const { return shownCount_; }

 private:
  bool End(AdOutcome outcome);

  bool ready_ = true;
  bool muted_ = false;
  int shownCount_ = 0;
  AdRequest lastRequest_;
  Finished finished_;
};

}  // namespace gh

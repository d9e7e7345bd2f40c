// The game's content in a headless engine (stores in memory), with the process-wide run
// state and wallet as the process started, before the test and after it.
#pragma once

#include <gtest/gtest.h>

#include "content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "profile/PlayerWallet.h"
#include "session/CareerPanel.h"
#include "support/Frames.h"

namespace gh::test {

class ContentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    ResetProcessState();
    RegisterContent(engine_);
  }
  void TearDown() override {
    ResetProcessState();
    Log::SetEcho(true);
  }
  // Whole frames of 1/60 s.
  void Run(double seconds) { RunFrames(engine_, seconds); }

  Engine engine_;

 private:
  static void ResetProcessState() {
    CareerPanel::ResetToProcessStart();
    PlayerWallet::ResetToProcessStart();
  }
};

}  // namespace gh::test

// The game's content in a headless engine (stores in memory), with the process-wide
// wallet as the process started, before the test and after it.
#pragma once

#include <gtest/gtest.h>

#include "content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "profile/PlayerWallet.h"
#include "support/Frames.h"
#include "support/HeadlessGame.h"

namespace gh::test {

class ContentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    PlayerWallet::ResetToProcessStart();
    RegisterContent(engine_);
  }
  void TearDown() override {
    PlayerWallet::ResetToProcessStart();
    Log::SetEcho(true);
  }
  // Whole frames of 1/60 s.
  void Run(double seconds) { RunFrames(engine_, seconds); }

  HeadlessGameEngine engine_;
};

}  // namespace gh::test

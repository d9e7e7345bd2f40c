/*
 * Runs coroutine routines in a real engine, stepping it by a fixed frame length, and checks when
 * each one resumes and when it ends. The coroutines of one component append a word to a shared
 * list at each stage, so the list is a trace of how far they got. The fixture gives each test that
 * component in a newly loaded scene. The tests start routines through it, run a known number of
 * frames and compare the trace or the number of routines left.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace gh::test {
namespace {

using ::testing::ElementsAre;

constexpr double kFrame = 1.0 / 60.0;

class Runner : public Component {
  GH_COMPONENT(Runner)
 public:
  std::vector<std::string> steps;

  Routine Delayed(float seconds) {
    steps.push_back("begin");
    co_await WaitSeconds{seconds};
    steps.push_back("after wait");
  }
  Routine Realtime(float seconds) {
    co_await WaitSecondsRealtime{seconds};
    steps.push_back("realtime");
  }
  Routine Child() {
    steps.push_back("child begin");
    co_await NextFrame{};
    steps.push_back("child end");
  }
  Routine Parent() {
    co_await Child();
    steps.push_back("parent resumed");
    co_await WaitEndOfFrame{};
    steps.push_back("end of frame");
    co_await WaitFixedStep{};
    steps.push_back("fixed step");
  }
  Routine Throws() {
    // The wait moves the throw into a later engine frame, out of the StartRoutine call.
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  RoutineTest() {
    engine.AddScene("S", [](Scene& s) { s.CreateObject("runner").AddComponent<Runner>(); });
    engine.AddScene("Other", [](Scene&) {});
    engine.LoadScene(0);
    // The scene owns the component, so this pointer dangles once the object is destroyed or the
    // scene unloads.
    runner = engine.ActiveScene()->Find("runner")->GetComponent<Runner>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  Engine engine;
  Runner* runner;
};

TEST_F(RoutineTest, ScaledWaitEndsAfterItsTimeAndStopsAtTimeScaleZero) {
  runner->StartRoutine(runner->Delayed(0.5f));
  EXPECT_THAT(runner->steps, ElementsAre("begin"));  // runs at once up to the first wait
  // 29 frames make about 0.483 s, still short of 0.5 s.
  Frames(29);
  EXPECT_EQ(runner->steps.size(), 1u);
  Frames(1);  // 30 frames of 1/60 s make the half second, rounding aside
  EXPECT_THAT(runner->steps, ElementsAre("begin", "after wait"));

  runner->steps.clear();
  runner->StartRoutine(runner->Delayed(0.1f));
  runner->StartRoutine(runner->Realtime(0.1f));
  engine.GetTime().SetTimeScale(0.f);
  // 120 frames are 2 s of real time, far past both 0.1 s waits, yet at scale zero the scaled wait
  // gains nothing.
  Frames(120);
  EXPECT_THAT(runner->steps, ElementsAre("begin", "realtime"));  // the scaled one waits on
  engine.GetTime().SetTimeScale(1.f);
  Frames(10);
  EXPECT_THAT(runner->steps, ElementsAre("begin", "realtime", "after wait"));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
  runner->StartRoutine(runner->Parent());
  EXPECT_THAT(runner->steps, ElementsAre("child begin"));
  Frames(1);
  EXPECT_THAT(runner->steps,
              ElementsAre("child begin", "child end", "parent resumed", "end of frame"));
  // Only the last step is checked after two frames, which leaves open the exact frame of the fixed
  // step.
  Frames(2);
  EXPECT_EQ(runner->steps.back(), "fixed step");
  EXPECT_EQ(runner->RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutineGoesOnWhenObjectIsSwitchedOffAndEndsWithItsComponent) {
  runner->StartRoutine(runner->Delayed(0.2f));
  runner->GetObject().SetActive(false);
  Frames(20);
  EXPECT_EQ(runner->steps.back(), "after wait");

  runner->StartRoutine(runner->Delayed(0.2f));
  EXPECT_EQ(runner->RunningRoutineCount(), 1u);
  engine.ActiveScene()->Destroy(runner->GetObject());
  Frames(20);  // the routine went with its component: nothing ran into freed memory
  EXPECT_EQ(engine.ActiveScene()->Find("runner"), nullptr);
}

TEST_F(RoutineTest, RoutineEndsWhenItsSceneUnloads) {
  runner->StartRoutine(runner->Delayed(5.f));
  engine.LoadScene("Other");
  // Two frames are far short of the 5 s wait, so the routine cannot have finished by itself.
  Frames(2);
  EXPECT_EQ(engine.ActiveScene()->Routines().Count(), 0u);
}

TEST_F(RoutineTest, StopAndExceptionsEndRoutines) {
  const RoutineHandle h = runner->StartRoutine(runner->Delayed(0.1f));
  runner->StopRoutine(h);
  runner->StartRoutine(runner->Throws());
  // 20 frames are about 0.33 s, so a routine still alive after the stop would have added "after
  // wait". The exception must not leave Frame either, or the test would fail here.
  Frames(20);
  EXPECT_THAT(runner->steps, ElementsAre("begin"));
  EXPECT_EQ(runner->RunningRoutineCount(), 0u);
}

}  // namespace
}  // namespace gh::test

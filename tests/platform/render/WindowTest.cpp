/*
 * Pushes hand-made SDL events through a real window's pump and checks what reaches Input and the
 * window's callbacks, then covers opening a visible window and attaching one to an engine. An
 * event test fills in an SDL_Event, queues it with Push and calls Pump, which handles the queue
 * and begins an input frame before the test reads any state. The window is shared between tests,
 * so the fixture drains old events before each test and clears the callbacks afterwards.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/WindowAttachment.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/TweenService.h"
#include "platform/ui/UISystem.h"
#include "support/GlTestWindow.h"
#include "support/TestServices.h"

namespace gh {
namespace {

// Events pushed into SDL's queue arrive through the window's pump as a player's would.
class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    window = ::gh::testing::SharedGlWindow(false);
    if (!window) return;
    window->PumpEvents(input);  // drop what the window system sent at creation
    input.BeginFrame();
    // Drawable size is in pixels and Size in window points; the two differ on a high-density
    // display, so the mouse test scales by their ratio.
    size = window->DrawableSize();
    points = window->Size();
  }
  void TearDown() override {
    if (!window) return;
    // The tests' callbacks capture locals by reference, and the shared window outlives them; left
    // in place, a later event would call into dead variables.
    window->onPauseChanged = nullptr;
    window->onQuit = nullptr;
    window->onTextInput = nullptr;
  }
  // SDL copies the event into its queue, so callers may change and push the same variable again. A
  // result of 0 means an event filter dropped it, which fails here just as an error does.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  bool Pump() {
    const bool open = window->PumpEvents(input);
    // Must follow the pump: the key-down edges and touch phases it gathered are read by the tests
    // in the frame begun here.
    input.BeginFrame();
    return open;
  }
  Window* window = nullptr;
  Input input;
  glm::ivec2 size{0}, points{0};
};

TEST_F(WindowEvents, KeysMouseAndWheelReachInput) {
  GH_SKIP_WITHOUT_GL(window);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_w;
  Push(key);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 10;
  motion.motion.y = 20;
  Push(motion);
  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.button = SDL_BUTTON_LEFT;
  button.button.x = 10;
  button.button.y = 20;
  Push(button);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  wheel.wheel.preciseY = 2.f;
  Push(wheel);
  ASSERT_TRUE(Pump());
  EXPECT_TRUE(input.GetKey(Key::W));
  EXPECT_TRUE(input.GetKeyDown(Key::W));
  EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
  EXPECT_FLOAT_EQ(input.MouseScroll(), 2.f);
  // Pixels with the origin at the bottom-left.
  const glm::vec2 scale = glm::vec2(size) / glm::vec2(points);
  EXPECT_NEAR(input.MousePosition().x, 10.f * scale.x, 1e-3f);
  // SDL measures y downwards from the top: at scale 1 in a window 200 pixels high, 20 becomes 180.
  EXPECT_NEAR(input.MousePosition().y, static_cast<float>(size.y) - 20.f * scale.y, 1e-3f);
  key.type = SDL_KEYUP;
  Push(key);
  Pump();
  EXPECT_FALSE(input.GetKey(Key::W));
  EXPECT_TRUE(input.GetKeyUp(Key::W));
}

TEST_F(WindowEvents, FingersBecomeTouchesWithSmallIdsAndPhases) {
  GH_SKIP_WITHOUT_GL(window);
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.fingerId = 987654321;
  down.tfinger.x = 0.5f;
  down.tfinger.y = 0.25f;
  Push(down);
  Pump();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_NEAR(input.GetTouch(0).position.x, 0.5f * size.x, 1e-3f);
  // SDL gives finger positions as fractions from the top left, so 0.25 down is 0.75 up.
  EXPECT_NEAR(input.GetTouch(0).position.y, 0.75f * size.y, 1e-3f);
  SDL_Event second = down;
  second.tfinger.fingerId = 42;
  // Queued before the first finger lifts, so id 0 is still taken and this finger must get 1.
  Push(second);
  SDL_Event up = down;
  up.type = SDL_FINGERUP;
  Push(up);
  Pump();
  bool sawSecond = false, sawEnded = false;
  for (const Touch& t : input.Touches()) {
    if (t.fingerId == 1) sawSecond = true;
    if (t.fingerId == 0 && t.phase == TouchPhase::Ended) sawEnded = true;
  }
  EXPECT_TRUE(sawSecond);
  EXPECT_TRUE(sawEnded);
}

TEST_F(WindowEvents, GamepadSticksGrowUpwardsAndTextIsTyped) {
  GH_SKIP_WITHOUT_GL(window);
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // SDL's stick axis is negative upwards, so the pump has to flip the sign: -32767 becomes 1.
  axis.caxis.value = -32767;  // pushed up
  Push(axis);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "h\xC3\xA9");
  Push(text);
  std::string typed;
  // Setting this after Push is early enough, since the text is delivered only during Pump.
  window->onTextInput = [&](std::string_view t) { typed += t; };
  Pump();
  EXPECT_NEAR(input.GamepadAxisValue(GamepadAxis::LeftY), 1.f, 1e-4f);
  EXPECT_EQ(input.InputString(), "h\xC3\xA9");
  EXPECT_EQ(typed, "h\xC3\xA9");
}

TEST_F(WindowEvents, MinimisingPausesAndClosingPausesThenQuits) {
  GH_SKIP_WITHOUT_GL(window);
  std::vector<std::string> calls;
  window->onPauseChanged = [&](bool paused) { calls.push_back(paused ? "paused" : "resumed"); };
  window->onQuit = [&] { calls.push_back("quit"); };
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  Push(e);
  ASSERT_TRUE(Pump());
  EXPECT_EQ(window->DrawableSize(), glm::ivec2(0));  // nothing is drawn while minimised
  // Besides testing the resume, this brings the shared window back to a drawable size for the
  // tests that follow.
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  Push(e);
  ASSERT_TRUE(Pump());
  EXPECT_GT(window->DrawableSize().x, 0);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(Pump());
  // Closing reports a pause before the quit, so a pause handler gets its turn first.
  EXPECT_EQ(calls, (std::vector<std::string>{"paused", "resumed", "paused", "quit"}));
}

TEST(WindowOpen, AVisibleWindowNeedsADisplay) {
  GH_REQUIRE_GL(shared, false);
  std::string error;
  auto visible = Window::Open({.title = "visible", .size = {320, 200}}, error);
  // These SDL drivers have no display, so opening must fail with a null window and a message; on
  // other drivers the same call must succeed.
  if (shared->VideoDriver() == "offscreen" || shared->VideoDriver() == "dummy") {
    EXPECT_EQ(visible, nullptr);
    EXPECT_NE(error.find("cannot open a display"), std::string::npos) << error;
  } else {
    ASSERT_NE(visible, nullptr) << error;
    Input input;
    EXPECT_TRUE(visible->PumpEvents(input));
    visible->Present(60, false);
    EXPECT_GT(visible->DrawableSize().x, 0);
  }
}

TEST(WindowAttach, EngineGetsTheGlRendererPauseAndQuit) {
  GH_REQUIRE_GL(window, false);
  test::EngineWith<Input, TweenService, AlertDialog, UISystem, QualitySettings, Renderer> engine;
  engine.AddScene("Empty", [](Scene&) {});
  engine.LoadScene(0);
  {
    // The inner scope ends the attachment while engine and window are both alive, so the checks
    // after it see what its destructor undoes: the renderer is headless again and the quit
    // callback is empty.
    WindowAttachment attached(engine, *window);
    EXPECT_EQ(engine.Require<Renderer>().Backend().Name(), "gl");
    window->onPauseChanged(true);
    EXPECT_TRUE(engine.ApplicationPaused());
    window->onQuit();
    EXPECT_TRUE(engine.QuitRequested());
    // A frame must still run with the pause and the quit request both set.
    engine.Frame(0.02);
  }
  EXPECT_TRUE(engine.Require<Renderer>().Headless());
  EXPECT_FALSE(window->onQuit);
}

}  // namespace
}  // namespace gh

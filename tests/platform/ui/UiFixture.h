// A small engine with one scene and a 1920x1080 screen-space canvas, for the user
// interface tests: frames, pointer feeding and element construction in a few calls.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenService.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UISystem.h"
#include "support/TestServices.h"

namespace gh::test {

constexpr double kFrame = 1.0 / 60.0;

class UiFixture : public ::testing::Test {
 protected:
  // Builds the scene: a root canvas "Canvas" (sort order 0) and whatever `build` adds.
  void Build(std::function<void(Scene&, Object& canvas)> build = {}) {
    engine.AddScene("Test", [build](Scene& s) {
      Object& canvas = UIFactory::CreateCanvas(s, "Canvas");
      if (build) build(s, canvas);
    });
    engine.LoadScene(0);
    Frames(1);
  }
  Scene& scene() { return *engine.ActiveScene(); }
  Input& input() { return engine.Require<Input>(); }
  UISystem& ui() { return engine.Require<UISystem>(); }
  Object& Find(std::string_view path) {
    Object* o = scene().Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  void Seconds(double s) {
    const int n = static_cast<int>(s / kFrame + 0.5);
    Frames(n);
  }

  // --- pointers (one frame each)
  void MouseTo(glm::vec2 p) {
    input().FeedMouseMove(p);
    Frames(1);
  }
  void MouseDown(glm::vec2 p) {
    input().FeedMouseMove(p);
    input().FeedMouseButton(MouseButton::Left, true);
    Frames(1);
  }
  void MouseUp(glm::vec2 p) {
    input().FeedMouseMove(p);
    input().FeedMouseButton(MouseButton::Left, false);
    Frames(1);
  }
  void MouseClick(glm::vec2 p) {
    MouseDown(p);
    MouseUp(p);
  }
  void Drag(glm::vec2 from, glm::vec2 to, int steps = 4) {
    MouseDown(from);
    for (int i = 1; i <= steps; ++i) MouseTo(from + (to - from) * (static_cast<float>(i) / steps));
    MouseUp(to);
  }

  // A fixed-size element at a canvas position (pivot at the centre, canvas centre origin).
  static Object& Box(Scene& s, std::string name, Object* parent, glm::vec2 centre, glm::vec2 size) {
    Object& o = UIFactory::CreateElement(s, std::move(name), parent);
    auto* rt = o.GetComponent<RectTransform>();
    rt->anchoredPosition = centre;
    rt->sizeDelta = size;
    return o;
  }
  // Screen point of a canvas position at 1920x1080 (canvas units are pixels there).
  static glm::vec2 Screen(glm::vec2 canvasFromCentre) {
    return canvasFromCentre + glm::vec2(960.f, 540.f);
  }

  EngineWith<Input, TweenService, AlertDialog, UISystem> engine;
};

}  // namespace gh::test

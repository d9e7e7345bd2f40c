// A hidden window with a GL context for the render tests, shared by the tests of one
// process; tests skip when no display or GL is available.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/Window.h"

namespace gh::testing {

inline Window* SharedGlWindow(bool gles = false) {
  static std::unique_ptr<Window> desktop, es;
  static std::string desktopError, esError;
  std::unique_ptr<Window>& w = gles ? es : desktop;
  std::string& error = gles ? esError : desktopError;
  if (!w && error.empty()) {
    w = Window::Open({.title = "render test", .size = {64, 64}, .hidden = true, .gles = gles},
                     error);
    if (!w && error.empty()) error = "unknown";
  }
  if (w) w->MakeCurrent();
  return w.get();
}

}  // namespace gh::testing

// Skips the test when `window` (the shared window, or null) is missing.
#define GH_SKIP_WITHOUT_GL(window) \
  if (!(window)) GTEST_SKIP() << "no display or GL context for render tests"

#define GH_REQUIRE_GL(window, gles)                     \
  Window* window = ::gh::testing::SharedGlWindow(gles); \
  GH_SKIP_WITHOUT_GL(window)

#include "support/Frames.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace gh::test {

void RunFrames(Engine& engine, double seconds, double step) {
  // The tolerance keeps a stretch given in float, such as 0.2f, from gaining a frame.
  const int frames = static_cast<int>(std::ceil(seconds / step - 1e-6));
  for (int i = 0; i < frames; ++i) engine.Frame(step);
}

}  // namespace gh::test

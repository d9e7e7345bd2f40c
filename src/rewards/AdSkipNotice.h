// The no-reward notice after a skipped advertisement, as both advertising components show
// it: 1 s after the skip, for 4 s.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace gh {

class Object;

struct AdSkipNotice {
  static constexpr float kDelay = 1.f;
  static constexpr float kShownSeconds = 4.f;
  static Routine Run(Ref<Object> notice);
};

}  // namespace gh

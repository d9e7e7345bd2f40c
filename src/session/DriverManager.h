// The driver figure: never shown in the garage, and its first child (the figure seen
// from outside) kept hidden in the driving scenes.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace gh {

class DriverManager : public Component {
  GH_COMPONENT(DriverManager)
 public:
  std::string SceneName;

  void Start() override;
  void LateUpdate() override;
};

}  // namespace gh

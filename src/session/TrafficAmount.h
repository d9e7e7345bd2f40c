// The pause menu's traffic-amount slider: shows its info text at 0 and sets the scene's
// traffic density (a career run keeps its sparsest traffic at 0; free drive has none).
#pragma once

#include <optional>

#include "platform/core/Component.h"

namespace gh {

class Slider;

class TrafficAmount : public Component {
  GH_COMPONENT(TrafficAmount)
 public:
  Ref<Slider> TrafficAmount_SLider;
  Ref<Object> InfoText;

  void ValueChangeCheck();

  void Start() override;
  void OnDestroy() override;

  static void Reflect(TypeBuilder<TrafficAmount>& t);

 private:
  std::optional<std::uint64_t> listener_;
};

}  // namespace gh

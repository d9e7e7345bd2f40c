#include "platform/vehicle/BehaviourPreset.h"

#include <array>

namespace gh {

namespace {

const std::array<BehaviourPreset, BehaviourPreset::kCount> kPresets = {{
    // 0: no helpers at all, a little less grip once sliding.
    {.name = "Simulator",
     .slideFactor = 0.78f,
     .steeringHelper = false,
     .counterSteering = false,
     .tractionHelper = false,
     .abs = true},
    // 1: each car as tuned.
    {.name = "Normal"},
    // 2: the rear lets go easily and is caught by counter steering; the helpers step back.
    {.name = "Drift",
     .forwardGrip = 1.05f,
     .frontSideGrip = 1.05f,
     .rearSideGrip = 0.62f,
     .slideFactor = 0.72f,
     .handbrakeRearGrip = 0.28f,
     .steerAngleScale = 1.25f,
     .torqueScale = 1.2f,
     .steerHelperScale = 0.25f,
     .counterSteering = true,
     .counterSteeringFactor = 0.9f,
     .tractionHelper = false,
     .abs = false},
    // 3: sticky tyres, every assist on.
    {.name = "Racing",
     .forwardGrip = 1.2f,
     .frontSideGrip = 1.25f,
     .rearSideGrip = 1.25f,
     .slideFactor = 0.88f,
     .steeringHelper = true,
     .tractionHelper = true,
     .abs = true,
     .downforceScale = 2.f},
    // 4: lots of power and grip, strong helpers that keep the car pointing where it goes.
    {.name = "Fun",
     .forwardGrip = 1.35f,
     .frontSideGrip = 1.4f,
     .rearSideGrip = 1.35f,
     .slideFactor = 0.9f,
     .steerAngleScale = 1.1f,
     .torqueScale = 1.6f,
     .steeringHelper = true,
     .steerHelperFloor = 0.5f,
     .counterSteering = true,
     .tractionHelper = true,
     .abs = true,
     .downforceScale = 2.5f},
    // 5: easy going: helpers on at a useful strength, a forgiving rear.
    {.name = "Arcade",
     .frontSideGrip = 1.15f,
     .rearSideGrip = 1.2f,
     .steeringHelper = true,
     .steerHelperFloor = 0.3f,
     .counterSteering = true,
     .tractionHelper = true,
     .abs = true},
}};

}  // namespace

const BehaviourPreset* BehaviourPreset::ByIndex(int index) {
  if (index < 0 || index >= kCount) return nullptr;
  return &kPresets[static_cast<std::size_t>(index)];
}

}  // namespace gh

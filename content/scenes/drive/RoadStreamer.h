// Keeps the road built around the player: the loop is cut into stretches, the stretches
// within reach ahead and behind exist as scene objects, and those left far behind are
// destroyed, so a run of any length holds the same few stretches in memory.
#pragma once

#include <map>
#include <memory>

#include "platform/core/Component.h"

namespace gh {

class RoadSegmentBuilder;
struct RoadDesign;

struct RoadStreamerSettings {
  float segmentLength = 100.f;
  float ahead = 1100.f;    // metres of road kept in front of the player...
  float behind = 300.f;    // ...and behind
  int buildsPerFrame = 2;  // new stretches per frame once the run is going
};

class RoadStreamer : public Component {
  GH_COMPONENT(RoadStreamer)
 public:
  RoadStreamer(std::shared_ptr<const RoadDesign> design, RoadStreamerSettings settings = {});
  ~RoadStreamer() override;

  // Builds every stretch around `s` at once (the scene's start).
  void BuildAround(float s);
  int LiveSegments() const { return static_cast<int>(live_.size()); }
  int BuiltSegments() const { return built_; }
  int SegmentCount() const { return count_; }
  float FocusS() const { return focusS_; }

  void Start() override;
  void LateUpdate() override;

  static void Reflect(TypeBuilder<RoadStreamer>& t);

 private:
  bool Wanted(int index, float s) const;
  void Stream(float s, int budget);
  void BuildSegment(int index);
  Object* Focus() const;

  std::shared_ptr<const RoadDesign> design_;
  std::unique_ptr<RoadSegmentBuilder> builder_;
  RoadStreamerSettings settings_;
  std::map<int, Ref<Object>> live_;
  int count_ = 0;
  int built_ = 0;
  float focusS_ = 0.f;
  std::size_t hint_ = static_cast<std::size_t>(-1);
};

}  // namespace gh

#include "content/scenes/drive/RoadStreamer.h"

#include <cmath>
#include <string>

#include "content/scenes/drive/RoadDesign.h"
#include "content/scenes/drive/RoadSegmentBuilder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace gh {

// builder_ is made from the member design_ because the parameter has been moved from by then, so
// design_ must stay declared before builder_.
RoadStreamer::RoadStreamer(std::shared_ptr<const RoadDesign> design, RoadStreamerSettings settings)
    : design_(std::move(design)),
      builder_(std::make_unique<RoadSegmentBuilder>(design_)),
      settings_(settings) {
  // The floor of 10 keeps the divisions by segmentLength finite. Rounding up gives the remainder a
  // stretch of its own: 1234 m at 100 m makes 13, the last one 34 m long.
  settings_.segmentLength = std::max(settings_.segmentLength, 10.f);
  count_ = static_cast<int>(std::ceil(design_->path->Length() / settings_.segmentLength));
}

// Defined here, where RoadSegmentBuilder is a complete type, which deleting it through the
// unique_ptr needs.
RoadStreamer::~RoadStreamer() = default;

void RoadStreamer::Reflect(TypeBuilder<RoadStreamer>& t) {
  t.Field("LiveSegments", &RoadStreamer::LiveSegments)
      .Field("BuiltSegments", &RoadStreamer::BuiltSegments)
      .Field("FocusS", &RoadStreamer::FocusS);
}

void RoadStreamer::Start() {
  if (live_.empty()) BuildAround(focusS_);
}

Object* RoadStreamer::Focus() const {
  if (const VehicleRegistry* registry = GetEngine().Find<VehicleRegistry>())
    if (VehicleController* car = registry->PlayerVehicle()) return &car->GetObject();
  if (Camera* camera = Camera::Main(GetEngine())) return &camera->GetObject();
  return nullptr;
}

bool RoadStreamer::Wanted(int index, float s) const {
  const RoadPath& path = *design_->path;
  const float start = static_cast<float>(index) * settings_.segmentLength;
  const float end = std::min(start + settings_.segmentLength, path.Length());
  // The stretch is wanted when any of it lies in [s - behind, s + ahead] round the loop.
  const float toStart = path.Delta(s, start), toEnd = path.Delta(s, end);
  if (toStart <= settings_.ahead && toEnd >= -settings_.behind) return true;
  return toStart <= 0.f && toEnd >= 0.f;  // the player is on it
}

void RoadStreamer::BuildAround(float s) {
  Stream(s, count_);
}

void RoadStreamer::LateUpdate() {
  Object* focus = Focus();
  if (!focus) return;
  const RoadProjection p = design_->path->Project(focus->GetTransform().Position(), hint_);
  Stream(p.s, settings_.buildsPerFrame);
}

void RoadStreamer::Stream(float s, int budget) {
  focusS_ = s;
  Scene& scene = GetScene();
  for (auto it = live_.begin(); it != live_.end();) {
    if (!it->second || !Wanted(it->first, s)) {
      if (Object* o = it->second.Get()) scene.Destroy(*o);
      it = live_.erase(it);
    } else {
      ++it;
    }
  }
  // Nearest first: walk out from the player's stretch, ahead before behind.
  const int here = static_cast<int>(s / settings_.segmentLength) % std::max(count_, 1);
  const int reach =
      static_cast<int>(std::ceil((settings_.ahead + settings_.behind) / settings_.segmentLength)) +
      2;
  // The stretch under the car and both its neighbours come first, whatever the budget: a car
  // put down far away (a respawn, a start) may sit by a seam, and a missing stretch behind
  // it is a hole for a frame.
  for (int k = 0; k <= reach; ++k) {
    if (k > 1 && budget <= 0) break;
    for (int dir : {1, -1}) {
      if (k == 0 && dir < 0) continue;
      const int index = ((here + dir * k) % count_ + count_) % count_;
      if (live_.count(index) || !Wanted(index, s)) continue;
      BuildSegment(index);
      --budget;
      if (k > 1 && budget <= 0) break;
    }
  }
}

void RoadStreamer::BuildSegment(int index) {
  Scene& scene = GetScene();
  const float s0 = static_cast<float>(index) * settings_.segmentLength;
  const float s1 = std::min(s0 + settings_.segmentLength, design_->path->Length());
  Object& segment = scene.CreateObject("Segment_" + std::to_string(index), &GetObject());
  builder_->Build(segment, index, s0, s1);
  live_[index] = &segment;
  ++built_;
}

}  // namespace gh

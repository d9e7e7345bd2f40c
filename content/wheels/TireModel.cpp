/*
 * Makes tyre meshes by turning a cross-section around the axle. Build and BuildShadow both send
 * Profile's points through Lathed; the shadow version drops the grooves and uses 24 segments.
 */
#include "content/wheels/TireModel.h"

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/render/MeshBuilder.h"

namespace gh {

// Built on the first call and kept, so references stay valid. WheelAssets uses the index and the
// name to form paths.
const std::array<TireSize, 4>& TireModel::Sizes() {
  static const std::array<TireSize, 4> sizes = {{
      {"Size0", 0.30f, 0.40f},
      {"Size1", 0.34f, 0.42f},
      {"Size2", 0.38f, 0.45f},
      {"Size3", 0.42f, 0.48f},
  }};
  return sizes;
}

namespace {

// (radius, height) walked from the inner sidewall, over the tread, to the outer one.
std::vector<glm::vec2> Profile(const TireSize& size, bool grooves) {
  // Size0 gives R 0.30, h 0.20 and mid 0.40, where the sidewall is widest.
  const float R = size.rimRadius, O = TireModel::kOuterRadius, h = size.width * 0.5f;
  const float mid = (R + O) * 0.5f;
  std::vector<glm::vec2> profile = {
      {R - 0.01f, -0.80f * h}, {R + 0.02f, -0.94f * h}, {mid, -1.00f * h},
      {O - 0.03f, -0.94f * h}, {O, -0.78f * h},
  };
  // Two circumferential grooves across the tread.
  for (float centre : {-0.35f, 0.35f}) {
    if (!grooves) break;
    // For Size0 the outer groove runs from 0.054 to 0.086. Its sloped walls take 0.02 in all, so
    // widths must stay above 0.25 to leave a floor.
    const float a = (centre - 0.08f) * h, b = (centre + 0.08f) * h;
    profile.insert(profile.end(),
                   {{O, a}, {O - 0.018f, a + 0.01f}, {O - 0.018f, b - 0.01f}, {O, b}});
  }
  profile.insert(profile.end(), {{O, 0.78f * h},
                                 {O - 0.03f, 0.94f * h},
                                 {mid, 1.00f * h},
                                 {R + 0.02f, 0.94f * h},
                                 {R - 0.01f, 0.80f * h}});
  return profile;
}

// The turn sends +Y to +X, so the profile's last points become the outer sidewall, on the rim's
// face side.
Mesh Lathed(const std::vector<glm::vec2>& profile, int segments) {
  Mesh mesh = MeshBuilder::Lathe(profile, segments, 30.f);
  // The lathe turns around Y; the axle is X.
  MeshBuilder::Transform(mesh,
                         glm::rotate(glm::mat4(1.f), glm::radians(-90.f), glm::vec3(0, 0, 1)));
  return mesh;
}

}  // namespace

Mesh TireModel::Build(const TireSize& size, int segments) {
  Mesh mesh = Lathed(Profile(size, true), segments);
  mesh.SetName("Tyre " + size.name);
  return mesh;
}

Mesh TireModel::BuildShadow(const TireSize& size) {
  Mesh mesh = Lathed(Profile(size, false), 24);
  mesh.SetName("Tyre " + size.name + " Shadow");
  return mesh;
}

}  // namespace gh

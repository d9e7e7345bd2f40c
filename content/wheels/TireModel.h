// The procedural tyre: a lathed rubber profile with a bulged sidewall and two tread
// grooves, axle along X, outer radius 0.5 (a car scales it to its wheel size). The sizes
// of the catalogue keep that outer radius and differ in rim radius and width.
#pragma once

#include <array>
#include <string>

#include "platform/render/Mesh.h"

namespace gh {

struct TireSize {
  std::string name;
  float rimRadius;  // radius of the rim it fits (the tyre's inner radius)
  float width;      // tread width
};

class TireModel {
 public:
  static constexpr float kOuterRadius = 0.5f;
  // The object carrying the rubber takes the tyre material: its name contains "Rim".
  static constexpr const char* kRubberObjectName = "TyreRim";

  // From the tall tyre of size 0 to the low profile of size 3.
  static const std::array<TireSize, 4>& Sizes();
  // Texture v runs along the profile: 0 at the inner sidewall edge, 1 at the outer one.
  static Mesh Build(const TireSize& size, int segments = 48);
  // Its shadow caster: the same outline without the grooves, half the segments. Under a
  // shadow map texel (centimetres) it casts the same shadow for a ninth of the triangles.
  static Mesh BuildShadow(const TireSize& size);
  // Width of the rims that fit a tyre of this size.
  static float RimWidth(const TireSize& size) { return size.width * 0.86f; }
};

}  // namespace gh

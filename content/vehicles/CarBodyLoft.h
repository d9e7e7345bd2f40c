// The curved surfaces of a car body: cross-sections lofted along the side-view outline
// (CarBodyShape), rounded like a superellipse, narrowing towards the nose and tail and
// leaning in above the shoulder; the glasshouse lofted the same way on top of the belt.
// The style numbers vary per car within its category, so two cars of one category still
// have their own lines.
#pragma once

#include "content/vehicles/CarBodyShape.h"
#include "content/vehicles/CarSpec.h"
#include "platform/render/Mesh.h"

namespace gh {

struct CarBodyStyle {
  float roundness = 3.5f;    // superellipse exponent: 2.2 round .. 5 slab-sided
  float tumblehome = 0.08f;  // how far the sides lean in above the shoulder (share of width)
  float shoulder = 0.55f;    // the widest line, as a share of the side's height
  float noseTaper = 0.25f;   // the nose is this much narrower than the body, seen from above
  float tailTaper = 0.18f;
  float endLength = 0.55f;  // metres over which the ends round off
  float tuck = 0.05f;       // the sills tuck in under the car
  float glassLean = 0.72f;  // roof width over glass base width

  static CarBodyStyle For(VehicleCategory category, const CarBodySpec& body);
};

struct CarBodyLoft {
  // The painted shell (with UVs as the side view, like the vinyls expect): `stations`
  // cross-sections along the car, `around` points round each (fewer for shadow casters).
  static Mesh Body(const CarBodyShape& shape, float width, const CarBodyStyle& style,
                   int stations = 72, int around = 36);
  // The glasshouse: its glass, and the painted roof and pillars laid just over it.
  static Mesh Glass(const CarBodyShape& shape, float width, const CarBodyStyle& style);
  static Mesh RoofAndPillars(const CarBodyShape& shape, float width, const CarBodyStyle& style);
  // The body's half width at z and height share t (0 sill .. 1 top), for parts that sit
  // on its surface (lamps, mirrors).
  static float HalfWidthAt(const CarBodyShape& shape, float width, const CarBodyStyle& style,
                           float z, float t);
};

}  // namespace gh

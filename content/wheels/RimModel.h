// The procedural rims: a barrel with its outer lip, a hub and the spokes of one design
// (count, split, sweep, taper, dish), axle along X with the face at +X, sized to fit a
// tyre size. The centre cap and wheel nuts are a second mesh with a fixed material.
#pragma once

#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace gh {

struct TireSize;

// One strand of a spoke, in units of the rim radius and in degrees.
struct SpokeStrand {
  float angleAtHub = 0.f;  // offset from the spoke's own angle where it leaves the hub
  float sweep = 0.f;       // how far the strand turns on its way out
  float widthAtHub = 0.12f;
  float widthAtRim = 0.10f;
};

struct RimDesign {
  std::string name;
  int spokes = 5;
  std::vector<SpokeStrand> strands{SpokeStrand{}};  // every spoke is made of these
  float hubRadius = 0.26f;                          // units of the rim radius
  float thickness = 0.07f;                          // spoke depth along the axle
  float tiltDegrees = 8.f;  // spokes lean out towards the lip (concave face)
  float dish = 0.12f;       // how far the spokes' hub end sits behind the face
  int nuts = 5;
  bool steelPlate = false;  // a pressed plate: inner disc and outer ring joined by the spokes
};

class RimModel {
 public:
  // The catalogue's designs, in rim order: every one differs in spoke count or shape.
  static const std::vector<RimDesign>& Designs();
  // Barrel, lip, hub and spokes: what the rim material and colour go on.
  // `segments` round the barrel (the hub two thirds of them); fewer for shadow casters.
  static Mesh Build(const RimDesign& design, const TireSize& size, int segments = 48);
  // Centre cap and nuts.
  static Mesh BuildCap(const RimDesign& design, const TireSize& size);
};

}  // namespace gh

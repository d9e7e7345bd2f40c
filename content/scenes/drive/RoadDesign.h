// What one driving location is made of: the closed road loop (over 20 km), its lanes and
// pavements, the cross-section (asphalt, shoulders, barriers, kerbs), the lie of the land
// beside it, the look (day or night) and the places a run starts from.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/traffic/RoadPath.h"
#include "platform/traffic/TrafficFlow.h"

namespace gh {

enum class RoadKind { Highway, Mountain, City, Arena, Desert, DriftPark };

struct RoadLook {
  glm::vec4 skyTop, skyHorizon, skyGround;
  glm::vec4 fog;
  float fogStart = 250.f, fogEnd = 1100.f;
  glm::vec4 ambient;
  glm::vec4 sun;
  float sunIntensity = 1.1f;
  glm::vec3 sunEuler{50.f, 30.f, 0.f};  // degrees
  bool night = false;
  float farClip = 1200.f;
};

struct RoadDesign {
  std::string name;
  RoadKind kind = RoadKind::Highway;
  std::shared_ptr<const RoadPath> path;
  std::vector<TrafficLane> lanes;
  float laneWidth = 3.5f;
  float halfWidth = 7.f;      // asphalt edge, from the centre line
  float shoulder = 2.f;       // beyond the asphalt
  float barrierHeight = 1.f;  // guard rails (or walls) at halfWidth + shoulder; 0: none
  bool medianLine = true;     // a double line between the two directions
  // City: kerbs, pavements (where walkers go) and the building line.
  float pavementWidth = 0.f;
  std::vector<float> pavements;
  float buildingLine = 0.f;
  RoadLook look;

  // Height of the land `lateral` metres from the centre line at `s`, relative to the road
  // (0 at the road's edge, rising or falling further out).
  float Terrain(float s, float lateral) const;
  // The outer edge of everything a car can drive on (asphalt, shoulder, pavement).
  float DrivableEdge() const { return halfWidth + shoulder + pavementWidth; }
  // The solid line on each side that no car gets past: the guard rails' face, the wall
  // before the city's buildings or the desert's house fronts.
  struct Barrier {
    float line = 0.f;  // lateral metres from the centre line to its face (0: open land)
    float top = 0.f;   // metres above the road
  };
  Barrier BarrierLine() const;
  // Start places of a run: in the right-hand lane of the +s direction, spaced along the road.
  std::vector<std::pair<glm::vec3, glm::quat>> SpawnPoints(int count) const;
  // A point by the start for the run counter's distance marker.
  glm::vec3 MarkerPosition() const;

  static RoadDesign Classic();               // "Day_Classic": a two-by-two highway through farmland
  static RoadDesign Greenlands();            // "Day_Greenlands": a mountain road, curves and climbs
  static RoadDesign NightCity();             // "night_moderncity": a lit six-lane city avenue
  static RoadDesign Arena();                 // a short flat loop
  static RoadDesign DriftPark();             // "Drift Zone": a wide, twisting circuit on an apron
  static RoadDesign DesertTown(bool night);  // "de_dust_day" / "de_dust_night"
  // The road of a career location's scene; "Day_Classic"'s for any other name.
  static RoadDesign ForCareerScene(std::string_view scene);
};

}  // namespace gh

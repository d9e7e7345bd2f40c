// Procedural geometry for models made in code (cars, wheels, roads, props): primitive
// shapes, extruded and lathed profiles, and merging several meshes with transforms.
// Every shape faces outward with counter-clockwise triangles; +Y is up, +Z forward.
#pragma once

#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/render/Mesh.h"

namespace gh {

enum class Axis { X, Y, Z };

class MeshBuilder {
 public:
  // --- primitives, centred on the origin
  static Mesh Box(glm::vec3 size);
  // A box with edges and corners rounded by `radius` (clamped to half the smallest side);
  // `segments` steps per rounded quarter.
  static Mesh RoundedBox(glm::vec3 size, float radius, int segments = 3);
  // Along Y; `caps` closes both ends.
  static Mesh Cylinder(float radius, float height, int segments = 24, bool caps = true);
  // Around the Y axis in the XZ plane.
  static Mesh Torus(float majorRadius, float minorRadius, int majorSegments = 32,
                    int minorSegments = 12);
  static Mesh Sphere(float radius, int longitude = 24, int latitude = 16);
  // Facing +Y in the XZ plane; texture repeats `uvRepeat` times over the whole plane.
  static Mesh Plane(glm::vec2 size, glm::ivec2 segments = {1, 1}, glm::vec2 uvRepeat = {1, 1});

  // --- profiles. Corners sharper than `creaseDegrees` get hard edges.
  // A closed simple polygon (counter-clockwise or not) in a plane perpendicular to `axis`,
  // extruded by `depth` centred on the origin, with both ends capped. The profile's
  // (u, v) map to (Z, Y) for X, (X, Z) for Y and (X, Y) for Z: for axis X the profile is
  // a side view with u forward and v up.
  static Mesh Extrude(std::span<const glm::vec2> profile, float depth, Axis axis = Axis::X,
                      float creaseDegrees = 40.f);
  // An open profile of (radius, height) points revolved around Y; walk it bottom to top on
  // the outside for outward faces.
  static Mesh Lathe(std::span<const glm::vec2> profile, int segments = 32,
                    float creaseDegrees = 40.f);

  // --- editing
  static void Transform(Mesh& mesh, const glm::mat4& m);
  static void SetColour(Mesh& mesh, glm::vec4 colour);

  // --- merging: add parts, then Build one mesh. Each part lands in submesh `subMesh`
  // (its own submeshes are folded into it), tinted by `colour` in its vertex colours.
  MeshBuilder& Add(const Mesh& part, const glm::mat4& transform = glm::mat4(1.f), int subMesh = 0,
                   glm::vec4 colour = glm::vec4(1.f));
  // The same with a coarser shape that stands in for `part` in BuildCoarse.
  MeshBuilder& Add(const Mesh& part, const Mesh& coarse, const glm::mat4& transform, int subMesh,
                   glm::vec4 colour);
  // The same with stand-ins coarser level by level (BuildCoarse level 0, 1, ...); past the
  // last the last one stays. An empty one leaves the part out from its level on.
  MeshBuilder& Add(const Mesh& part,
                   std::initializer_list<std::reference_wrapper<const Mesh>> coarse,
                   const glm::mat4& transform, int subMesh, glm::vec4 colour);
  Mesh Build(std::string name = "Merged") const;
  // Every part as its stand-in of `level` (or the last it has; itself when it has none):
  // the meshes for far views.
  Mesh BuildCoarse(std::string name = "Merged Coarse", int level = 0) const;
  bool Empty() const { return parts_.empty(); }

 private:
  struct Part {
    Mesh mesh;
    int subMesh;
    std::vector<Mesh> coarse;  // its stand-ins by level, set up as mesh is; none: mesh itself
  };
  // level < 0: the parts themselves.
  Mesh Merge(std::string name, int level) const;
  std::deque<Part> parts_;  // parts stay put as more come
};

}  // namespace gh

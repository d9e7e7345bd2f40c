// The props a stretch of road is dressed with (trees, pines, rocks, posts, lamp posts,
// billboards, tyre stacks, crates), each added to a shared scenery mesh with its far
// stand-in, and the solid boxes a car can hit for the ones that are not ghosts.
#pragma once

#include <glm/glm.hpp>
#include <random>
#include <vector>

#include "platform/physics/BoxListCollider.h"
#include "platform/render/MeshBuilder.h"

namespace gh::roadside {

// The solid parts of the scenery a car can hit (trunks, poles, legs, crates), one static
// collider per stretch. Marker posts bend and stay ghosts.
using Solids = std::vector<BoxListCollider::Box>;

// The city's pavements and all that stands on them are this far above the road.
constexpr float kKerb = 0.15f;

// Props whose bounds are this far from the camera are drawn with the stand-ins, and from
// the second distance on with the farthest ones.
constexpr float kFarProps = 150.f, kFarthestProps = 400.f;

// An upright box from a little under `base` to `height` above it, `width` across.
void Solid(Solids& solids, glm::vec3 base, float width, float height, float yaw = 0.f);

// What a stretch's scenery is gathered into before it becomes scene objects.
struct Scenery {
  MeshBuilder props, glow, posterFaces;
  Solids solids;
  std::vector<glm::vec3> lamps;  // where street lights hang at night
};

glm::mat4 At(glm::vec3 p, float yaw = 0.f, glm::vec3 scale = glm::vec3(1.f));
float Yaw(const glm::vec3& forward);
float Uniform(std::mt19937& rng, float a, float b);

// The unit box, shared by every stretch.
const Mesh& Cube();
// Its two faces across Z alone: the far stand-in of a thin pane set along Z, whose four
// narrow sides are under a pixel wide there.
const Mesh& PaneFaces();

void Tree(MeshBuilder& b, Solids& solids, glm::vec3 base, float height, float shade);
void Pine(MeshBuilder& b, glm::vec3 base, float height, float shade);
void Rock(MeshBuilder& b, glm::vec3 base, float size, float yaw);
void Post(MeshBuilder& b, glm::vec3 base, float yaw);
// A lamp post leaning its arm over the road toward `towardRoad`; the head glows. Returns
// where its light hangs.
glm::vec3 LampPost(MeshBuilder& props, MeshBuilder& glow, Solids& solids, glm::vec3 base,
                   glm::vec3 towardRoad, float height, float arm = 2.2f);
// One tyre of a stack, upright on `base`.
void Tyre(MeshBuilder& props, Solids& solids, glm::vec3 base, float yaw);
// A crate sitting on the ground, its centre at `centre`.
void Crate(MeshBuilder& props, Solids& solids, glm::vec3 centre, float yaw);

// A poster face each way on a board of `size` (local XY plane, +Z along the road).
Mesh PosterFaces(glm::vec2 size, float depth, int front, int back);
// A board on two legs with one of the game's posters on each face.
void Billboard(MeshBuilder& props, MeshBuilder& posterFaces, Solids& solids, glm::vec3 base,
               float yaw, std::mt19937& rng);

}  // namespace gh::roadside

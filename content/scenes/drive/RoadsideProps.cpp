#include "content/scenes/drive/RoadsideProps.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "content/scenes/drive/Posters.h"

namespace gh::roadside {

namespace {
using glm::vec3;
using glm::vec4;

constexpr vec4 kBark{0.32f, 0.22f, 0.14f, 1.f};
constexpr vec4 kPole{0.55f, 0.57f, 0.6f, 1.f};

// The prop shapes, shared by every stretch.
const Mesh& Column() {
  // Radius 0.5 and height 1 make the scale given to At the size in metres. The shape is centred on
  // its origin, so callers lift it by half its height.
  static const Mesh m = MeshBuilder::Cylinder(0.5f, 1.f, 8);
  return m;
}
const Mesh& Ball() {
  static const Mesh m = MeshBuilder::Sphere(0.5f, 9, 7);
  return m;
}
const Mesh& Cone() {
  static const Mesh m = [] {
    // The profile runs from radius 0.5 at height 0 to a point at height 1, so a cone stands on its
    // origin, unlike the centred column and ball.
    const glm::vec2 profile[] = {{0.5f, 0.f}, {0.f, 1.f}};
    return MeshBuilder::Lathe(profile, 9);
  }();
  return m;
}
// Their stand-ins in far views, where a tree is a few pixels across.
const Mesh& FarColumn() {
  static const Mesh m = MeshBuilder::Cylinder(0.5f, 1.f, 5);
  return m;
}
const Mesh& FarBall() {
  static const Mesh m = MeshBuilder::Sphere(0.5f, 6, 4);
  return m;
}
const Mesh& FarCone() {
  static const Mesh m = [] {
    const glm::vec2 profile[] = {{0.5f, 0.f}, {0.f, 1.f}};
    return MeshBuilder::Lathe(profile, 6);
  }();
  return m;
}
// And in the farthest, where a tree is a handful of pixels: trunks three-sided, crowns of
// twenty triangles, and what is thinner than a pixel there (marker posts) left out.
const Mesh& FarthestColumn() {
  static const Mesh m = MeshBuilder::Cylinder(0.5f, 1.f, 3);
  return m;
}
const Mesh& FarthestBall() {
  static const Mesh m = MeshBuilder::Sphere(0.5f, 5, 3);
  return m;
}
const Mesh& FarthestCone() {
  static const Mesh m = [] {
    const glm::vec2 profile[] = {{0.5f, 0.f}, {0.f, 1.f}};
    return MeshBuilder::Lathe(profile, 4);
  }();
  return m;
}
const Mesh& Nothing() {
  // An empty mesh fills the farthest level's place, so a prop can vanish there and still be drawn
  // nearer.
  static const Mesh m("Nothing");
  return m;
}
}  // namespace

void Solid(Solids& solids, vec3 base, float width, float height, float yaw) {
  constexpr float kBelow = 0.3f;  // no seam with the ground under a wheel
  // The top stays at `height` while the bottom goes 0.3 below `base`: for a height of 1 the centre
  // is at 0.35 and the size 1.3, reaching from -0.3 to 1.
  solids.push_back({.center = base + vec3(0.f, (height - kBelow) * 0.5f, 0.f),
                    .rotation = glm::angleAxis(yaw, vec3(0.f, 1.f, 0.f)),
                    .size = {width, height + kBelow, width}});
}

glm::mat4 At(vec3 p, float yaw, vec3 scale) {
  // A point is scaled first, then turned about Y, then moved, so `scale` applies along the prop's
  // own axes, before the turn.
  glm::mat4 m = glm::translate(glm::mat4(1.f), p);
  m = glm::rotate(m, yaw, vec3(0.f, 1.f, 0.f));
  return glm::scale(m, scale);
}

float Yaw(const vec3& forward) {
  // The angle that turns +Z onto `forward`; (1, 0, 0) gives a quarter turn. The y part is ignored,
  // so props stay upright on a slope.
  return std::atan2(forward.x, forward.z);
}

float Uniform(std::mt19937& rng, float a, float b) {
  // The distribution is made anew for each call, so nothing but `rng` carries over between draws.
  // It needs a <= b.
  return std::uniform_real_distribution<float>(a, b)(rng);
}

const Mesh& Cube() {
  static const Mesh m = MeshBuilder::Box(vec3(1.f));
  return m;
}

const Mesh& PaneFaces() {
  static const Mesh m = [] {
    Mesh faces("PaneFaces");
    for (float z : {-0.5f, 0.5f}) {
      // Taken before the vertices go in, so it is the index of this face's first corner: 0, then
      // 4.
      const auto base = static_cast<std::uint32_t>(faces.positions.size());
      faces.positions.insert(faces.positions.end(), {vec3(-0.5f, -0.5f, z), vec3(0.5f, -0.5f, z),
                                                     vec3(0.5f, 0.5f, z), vec3(-0.5f, 0.5f, z)});
      faces.normals.insert(faces.normals.end(), 4, vec3(0.f, 0.f, z * 2.f));
      faces.uvs.insert(faces.uvs.end(), {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}});
      // Counter-clockwise seen from outside: +Z sees x rightwards, -Z sees it mirrored.
      if (z > 0.f)
        faces.indices.insert(faces.indices.end(),
                             {base, base + 1, base + 2, base, base + 2, base + 3});
      else
        faces.indices.insert(faces.indices.end(),
                             {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    faces.Commit();
    return faces;
  }();
  return m;
}

void Tree(MeshBuilder& b, Solids& solids, vec3 base, float height, float shade) {
  // Only the trunk is solid; the crown is not. For a height of 10 the trunk ends at 4, the lower
  // ball spans 3.45 to 8.95 and the upper one 6.3 to 10.1, so the parts overlap without gaps.
  Solid(solids, base, 0.3f, height * 0.4f);
  b.Add(Column(), {FarColumn(), FarthestColumn()},
        At(base + vec3(0.f, height * 0.2f, 0.f), 0.f, {0.3f, height * 0.4f, 0.3f}), 0, kBark);
  const vec4 leaves{0.18f * shade, 0.42f * shade, 0.14f * shade, 1.f};
  b.Add(Ball(), {FarBall(), FarthestBall()},
        At(base + vec3(0.f, height * 0.62f, 0.f), 0.f, vec3(height * 0.55f)), 0, leaves);
  b.Add(Ball(), {FarBall(), FarthestBall()},
        At(base + vec3(0.4f, height * 0.82f, 0.2f), 0.f, vec3(height * 0.38f)), 0, leaves * 1.1f);
}

void Pine(MeshBuilder& b, vec3 base, float height, float shade) {
  // Adds no solid box. For a height of 10 the trunk spans -0.05 to 2.45, the lower cone 1.8 to 7.3
  // and the upper one 4.5 to 10, so the tip lands on `height`.
  b.Add(Column(), {FarColumn(), FarthestColumn()},
        At(base + vec3(0.f, height * 0.12f, 0.f), 0.f, {0.25f, height * 0.25f, 0.25f}), 0, kBark);
  const vec4 needles{0.09f * shade, 0.3f * shade, 0.14f * shade, 1.f};
  b.Add(Cone(), {FarCone(), FarthestCone()},
        At(base + vec3(0.f, height * 0.18f, 0.f), 0.f,
           {height * 0.42f, height * 0.55f, height * 0.42f}),
        0, needles);
  b.Add(Cone(), {FarCone(), FarthestCone()},
        At(base + vec3(0.f, height * 0.45f, 0.f), 0.f,
           {height * 0.3f, height * 0.55f, height * 0.3f}),
        0, needles * 1.15f);
}

void Rock(MeshBuilder& b, vec3 base, float size, float yaw) {
  // Sunk by a tenth of its size, so no gap shows under the round base: a rock of size 2 spans -0.2
  // to 1. The turn shows because the three scales differ.
  b.Add(Ball(), {FarBall(), FarthestBall()},
        At(base + vec3(0.f, size * 0.2f, 0.f), yaw, {size, size * 0.6f, size * 0.8f}), 0,
        vec4(0.48f, 0.47f, 0.45f, 1.f));
}

void Post(MeshBuilder& b, vec3 base, float yaw) {
  b.Add(Cube(), {Cube(), Nothing()}, At(base + vec3(0.f, 0.5f, 0.f), yaw, {0.12f, 1.f, 0.12f}), 0,
        vec4(0.95f));
  // The red band is 1 cm wider than the post, which keeps their faces from lying in the same plane
  // and flickering.
  b.Add(Cube(), {Cube(), Nothing()}, At(base + vec3(0.f, 0.85f, 0.f), yaw, {0.13f, 0.12f, 0.13f}),
        0, vec4(0.9f, 0.1f, 0.05f, 1.f));
}

vec3 LampPost(MeshBuilder& props, MeshBuilder& glow, Solids& solids, vec3 base, vec3 towardRoad,
              float height, float arm) {
  // Only the upright is solid, not the arm. `towardRoad` has to be level and of unit length, as it
  // is multiplied by `arm` to place the head.
  Solid(solids, base, 0.2f, height);
  props.Add(Column(), {FarColumn(), FarthestColumn()},
            At(base + vec3(0.f, height * 0.5f, 0.f), 0.f, {0.2f, height, 0.2f}), 0, kPole);
  const vec3 armEnd = base + vec3(0.f, height, 0.f) + towardRoad * arm;
  const float yaw = Yaw(towardRoad);
  // The bar is 0.1 longer than the arm and centred on it, so it runs 5 cm into the post's axis and
  // past the head's centre.
  props.Add(Cube(),
            At(base + vec3(0.f, height, 0.f) + towardRoad * (arm * 0.5f), yaw,
               {0.12f, 0.12f, arm + 0.1f}),
            0, kPole);
  glow.Add(Cube(), At(armEnd - vec3(0.f, 0.12f, 0.f), yaw, {0.45f, 0.14f, 0.8f}), 0,
           vec4(1.f, 0.86f, 0.6f, 1.f));
  // The head's underside is 0.19 below the arm, so the light hangs 0.11 beneath it, outside the
  // mesh.
  return armEnd - vec3(0.f, 0.3f, 0.f);
}

void Tyre(MeshBuilder& props, Solids& solids, vec3 base, float yaw) {
  // The column is nearly round, so only its square box takes the yaw.
  props.Add(Column(), At(base + vec3(0.f, 0.5f, 0.f), 0.f, {1.f, 1.f, 1.f}), 0,
            vec4(0.06f, 0.06f, 0.07f, 1.f));
  Solid(solids, base, 1.f, 1.f, yaw);
}

void Crate(MeshBuilder& props, Solids& solids, vec3 centre, float yaw) {
  props.Add(Cube(), At(centre, yaw, {1.2f, 1.2f, 1.2f}), 0, vec4(0.55f, 0.4f, 0.22f, 1.f));
  // Solid wants the foot of the box, so half the crate's side is taken off its centre.
  Solid(solids, centre - vec3(0.f, 0.6f, 0.f), 1.2f, 1.2f, yaw);
}

Mesh PosterFaces(glm::vec2 size, float depth, int front, int back) {
  Mesh m("Poster");
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  // Seen from -Z the viewer's right is -X; seen from +Z it is +X.
  const auto face = [&](float z, float facing, int poster) {
    const glm::vec4 uv = posters::Uv(poster);
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const float right = -facing;
    m.positions.insert(m.positions.end(), {vec3(-right * hx, -hy, z), vec3(right * hx, -hy, z),
                                           vec3(right * hx, hy, z), vec3(-right * hx, hy, z)});
    m.normals.insert(m.normals.end(), 4, vec3(0.f, 0.f, facing));
    m.uvs.insert(m.uvs.end(), {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}});
    // One index order serves both faces: flipping x with `facing` reverses the corners, so each
    // face winds counter-clockwise seen from the side its normal points to.
    m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  };
  // `depth` is the distance from the middle to each face, so the two lie twice that apart.
  face(-depth, -1.f, front);
  face(depth, 1.f, back);
  m.Commit();
  return m;
}

void Billboard(MeshBuilder& props, MeshBuilder& posterFaces, Solids& solids, vec3 base, float yaw,
               std::mt19937& rng) {
  for (float x : {-3.f, 3.f}) {
    // The zero w leaves only the turn in effect, giving the leg's offset along the board.
    const vec3 leg =
        base + vec3(glm::rotate(glm::mat4(1.f), yaw, vec3(0, 1, 0)) * glm::vec4(x, 0.f, 0.f, 0.f));
    props.Add(Column(), {FarColumn(), FarthestColumn()},
              At(leg + vec3(0.f, 3.f, 0.f), 0.f, {0.35f, 6.f, 0.35f}), 0, kPole);
    Solid(solids, leg, 0.35f, 6.f);
  }
  // The board spans 5.5 to 9.5 m, so the 6 m legs end inside it. It has no box of its own; only
  // the legs stop a car.
  props.Add(Cube(), At(base + vec3(0.f, 7.5f, 0.f), yaw, {9.f, 4.f, 0.3f}), 0,
            vec4(0.15f, 0.15f, 0.16f, 1.f));
  const int front = static_cast<int>(rng() % posters::kCount);
  // Steps on from `front` by 1 to kCount - 1, so the two sides never match. With four posters,
  // front 3 and a draw of 2 give 6 % 4 = 2. There must be at least two posters, or the inner
  // remainder divides by zero.
  const int back = (front + 1 + static_cast<int>(rng() % (posters::kCount - 1))) % posters::kCount;
  // The board is 0.15 deep on each side of its middle, so faces at 0.17 stand 2 cm clear of it.
  posterFaces.Add(PosterFaces({8.4f, 3.5f}, 0.17f, front, back),
                  At(base + vec3(0.f, 7.5f, 0.f), yaw));
}

}  // namespace gh::roadside

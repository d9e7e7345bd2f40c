/*
 * Lays buildings along a stretch by walking the distance s from s0 to s1, taking a road frame at
 * each building's centre and offsetting sideways from it. Sizes, gaps and window choices come from
 * the caller's generator, so the order of the draws is part of the result: an added or removed
 * draw changes all that follows. Walls, unlit panes and crates go to the props mesh, lit panes to
 * the glow mesh and posters to a mesh of their own. Only the crates add solid boxes here.
 */
#include "content/scenes/drive/RoadsideBuildings.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "content/scenes/drive/Posters.h"

namespace gh::roadside {

using glm::vec3;
using glm::vec4;

void DesertHouses(Scenery& out, const RoadDesign& d, float side, float s0, float s1,
                  std::mt19937& rng) {
  // Sandstone houses with flat roofs close to the street, crates between them.
  const vec4 warm{1.f, 0.78f, 0.45f, 1.f};
  const float e = d.halfWidth + d.shoulder;
  float s = s0 + Uniform(rng, 0.f, 5.f);
  while (s < s1) {
    const float width = Uniform(rng, 8.f, 18.f);
    const float centre = s + width * 0.5f;
    // Moves on before the exit below, so the walk gains ground on each pass. A 12 m house starting
    // at 10 has its centre at 16, and with a 5 m gap the next starts at 27.
    s += width + Uniform(rng, 3.f, 9.f);
    // Only the centre has to lie inside the stretch, so a house may reach past s1 by up to half
    // its width.
    if (centre > s1) break;
    const RoadFrame f = d.path->At(centre);
    const float depth = Uniform(rng, 8.f, 14.f);
    const float height = Uniform(rng, 4.f, 11.f);
    const float set = e + Uniform(rng, 3.f, 7.f);
    const vec3 front = f.position + f.right * side * set;
    const float tone = Uniform(rng, 0.8f, 1.f);
    out.props.Add(Cube(),
                  At(front + f.right * side * (depth * 0.5f) + vec3(0.f, height * 0.5f, 0.f),
                     Yaw(f.forward), {width, height, depth}),
                  0, vec4(0.86f * tone, 0.72f * tone, 0.5f * tone, 1.f));
    out.props.Add(
        Cube(),
        At(front + vec3(0.f, height + 0.3f, 0.f), Yaw(f.forward), {width + 0.4f, 0.6f, 0.5f}), 0,
        vec4(0.7f * tone, 0.56f * tone, 0.38f * tone, 1.f));
    for (float x = -width * 0.5f + 2.f; x < width * 0.5f - 1.5f; x += 3.5f) {
      const vec3 at = front + f.forward * x + vec3(0.f, 2.2f, 0.f) - f.right * side * 0.03f;
      // By day the test stops before rng() is called, so day and night draw different numbers from
      // here on.
      const bool lit = d.look.night && rng() % 3 == 0;
      (lit ? out.glow : out.props)
          .Add(Cube(), PaneFaces(), At(at, Yaw(f.forward), {1.2f, 1.5f, 0.05f}), 0,
               lit ? warm : vec4(0.18f, 0.14f, 0.1f, 1.f));
    }
    if (rng() % 3 == 0)
      Crate(out.props, out.solids, f.position + f.right * side * (e + 1.2f) + vec3(0.f, 0.6f, 0.f),
            Yaw(f.forward) + 0.3f);
  }
}

void CityBlocks(Scenery& out, const RoadDesign& d, float s0, float s1, std::mt19937& rng) {
  // Buildings along both sides, their fronts on the building line, windows lit; every
  // third tall one carries a lit poster over the street.
  int built = 0;
  for (float side : {-1.f, 1.f}) {
    float s = s0 + Uniform(rng, 0.f, 6.f);
    while (s < s1) {
      const float width = Uniform(rng, 14.f, 30.f);
      const float centre = s + width * 0.5f;
      s += width + Uniform(rng, 2.f, 7.f);
      if (centre > s1) break;
      const RoadFrame f = d.path->At(centre);
      const RoadFrame a = d.path->At(centre - 20.f), b = d.path->At(centre + 20.f);
      // The directions 20 m before and after are compared; 0.97 is the cosine of about 14 degrees.
      // A skipped plot still uses up its length, since s has already moved on, but it does not
      // count in `built`.
      if (glm::dot(a.forward, b.forward) < 0.97f) continue;  // a corner: keep it open
      const float depth = Uniform(rng, 14.f, 26.f);
      const float height = Uniform(rng, 14.f, 85.f);
      const vec3 front = f.position + f.right * side * d.buildingLine + vec3(0.f, kKerb, 0.f);
      const vec3 centreAt = front + f.right * side * (depth * 0.5f) + vec3(0.f, height * 0.5f, 0.f);
      const float shade = Uniform(rng, 0.14f, 0.32f);
      out.props.Add(Cube(), At(centreAt, Yaw(f.forward), {width, height, depth}), 0,
                    vec4(shade, shade, shade * 1.15f, 1.f));
      constexpr glm::vec2 kPoster{12.f, 5.f};
      constexpr float kPosterHeight = 9.5f;
      // The count rises for each building raised, on both sides together, so the 1st, 4th, 7th and
      // so on are candidates. One that is too low or narrow passes its turn without a poster.
      const bool poster = ++built % 3 == 1 && height > 22.f && width > 16.f;
      if (poster) {
        const int shown = static_cast<int>(rng() % posters::kCount);
        // The faces are built across Z, so the quarter turn makes them look across the road
        // instead of along it.
        out.posterFaces.Add(PosterFaces(kPoster, 0.1f, shown, (shown + 1) % posters::kCount),
                            At(front - f.right * side * 0.3f + vec3(0.f, kPosterHeight, 0.f),
                               Yaw(f.forward) + glm::half_pi<float>()));
      }
      // No lit window shows through the poster.
      const auto underPoster = [&](float x, float y) {
        // The margins are half a window pane. The poster blocks heights from 6.1 to 12.9 m, so the
        // rows at 7.1 and 10.7 lose their middle windows while those at 3.5 and 14.3 keep theirs.
        return poster && std::abs(x) < kPoster.x * 0.5f + 0.8f &&
               std::abs(y - kPosterHeight) < kPoster.y * 0.5f + 0.9f;
      };
      const vec4 warm{1.f, 0.82f, 0.5f, 1.f}, cool{0.6f, 0.78f, 1.f, 1.f};
      int windows = 0;
      // The cap counts lit windows only and rows fill from the bottom. The largest front has 9 by
      // 23 cells, about 89 of them lit on average, so it seldom bites.
      for (float y = 3.5f; y < height - 2.f && windows < 140; y += 3.6f)
        for (float x = -width * 0.5f + 2.f; x < width * 0.5f - 1.5f && windows < 140; x += 3.2f) {
          // 43 of 100 draws light a cell. The draw comes before the poster test, so a covered cell
          // uses up a number too.
          if (rng() % 100 > 42 || underPoster(x, y)) continue;
          ++windows;
          const vec3 at = front + f.forward * x + vec3(0.f, y, 0.f) - f.right * side * 0.03f;
          out.glow.Add(Cube(), PaneFaces(), At(at, Yaw(f.forward), {1.6f, 1.8f, 0.04f}), 0,
                       (rng() & 1) ? warm : cool);
        }
    }
  }
}

}  // namespace gh::roadside

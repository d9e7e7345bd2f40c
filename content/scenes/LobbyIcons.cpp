/*
 * Paints one garage icon by combining signed distance shapes on a square painter and returning the
 * result as a texture. Paint picks the shapes for the icon, PaintLobbyIcon owns the painter around
 * it. Shapes use 0 to 1 coordinates with y upwards, so a picture keeps its proportions at any
 * pixel size.
 */
#include "content/scenes/LobbyIcons.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/render/Texture.h"
#include "platform/render/VectorPainter.h"

namespace gh {

namespace {

using glm::vec2;
using namespace sdf;

constexpr vec2 kMid{0.5f, 0.5f};

float Chevron(vec2 p, vec2 tip, float size, vec2 dir, float thickness) {
  const vec2 side{-dir.y, dir.x};
  return Union(Segment(p, tip, tip - dir * size + side * size, thickness),
               Segment(p, tip, tip - dir * size - side * size, thickness));
}

void Paint(VectorPainter& v, LobbyIcon icon) {
  switch (icon) {
    case LobbyIcon::Drive:
      // A chequered flag on its pole.
      v.Fill([](vec2 p) { return Segment(p, {0.22f, 0.1f}, {0.22f, 0.9f}, 0.07f); });
      v.Fill([](vec2 p) {
        const float flag = Box(p, {0.55f, 0.7f}, {0.3f, 0.19f});
        // Cells are 0.1 by 0.095, counted from the flag's lower left corner (0.25, 0.51): six
        // columns by four rows. Where the column and row add up to an odd number the distance is
        // held at 0.02 or more, which leaves that cell unpainted.
        const int cx = static_cast<int>(std::floor((p.x - 0.25f) / 0.1f));
        const int cy = static_cast<int>(std::floor((p.y - 0.51f) / 0.095f));
        return (cx + cy) % 2 == 0 ? flag : std::max(flag, 0.02f);
      });
      v.Fill([](vec2 p) { return std::abs(Box(p, {0.55f, 0.7f}, {0.3f, 0.19f})) - 0.012f; });
      break;
    case LobbyIcon::Studio:
      // A paint drop falling from a brush.
      v.Fill([](vec2 p) {
        return Union(Circle(p, {0.5f, 0.33f}, 0.2f),
                     Triangle(p, {0.31f, 0.38f}, {0.69f, 0.38f}, {0.5f, 0.8f}));
      });
      v.Erase([](vec2 p) { return Circle(p, {0.42f, 0.32f}, 0.06f); });
      break;
    case LobbyIcon::Upgrade:
      v.Fill([](vec2 p) {
        return Union(Chevron(p, {0.5f, 0.82f}, 0.26f, {0.f, 1.f}, 0.1f),
                     Chevron(p, {0.5f, 0.52f}, 0.26f, {0.f, 1.f}, 0.1f));
      });
      break;
    case LobbyIcon::Settings:
      v.Fill([](vec2 p) {
        float d = Circle(p, kMid, 0.3f);
        for (int i = 0; i < 8; ++i) {
          const float a = glm::two_pi<float>() * static_cast<float>(i) / 8.f;
          d = Union(d, Segment(p, kMid, kMid + vec2(std::cos(a), std::sin(a)) * 0.4f, 0.12f));
        }
        return Cut(d, Circle(p, kMid, 0.13f));
      });
      break;
    case LobbyIcon::Back:
      v.Fill([](vec2 p) { return Chevron(p, {0.3f, 0.5f}, 0.24f, {-1.f, 0.f}, 0.11f); });
      break;
    case LobbyIcon::Coin:
      v.Fill([](vec2 p) { return Circle(p, kMid, 0.46f); });
      v.Erase([](vec2 p) { return Ring(p, kMid, 0.33f, 0.05f); });
      v.Erase([](vec2 p) { return Box(p, kMid, {0.05f, 0.18f}, 0.02f); });
      break;
  }
}

}  // namespace

std::shared_ptr<Texture> PaintLobbyIcon(LobbyIcon icon, int size) {
  VectorPainter painter(size);
  Paint(painter, icon);
  return painter.MakeTexture("LobbyIcon");
}

}  // namespace gh

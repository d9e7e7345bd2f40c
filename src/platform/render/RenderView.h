// The plain description of one camera's picture that the Renderer hands its backend:
// matrices, clear, environment (sky, ambient, fog, reflections), lights, and the visible
// draw items, particles and world-space UI. Pointers are borrowed for the draw call only.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

namespace gh {

class Material;
class Mesh;
class MeshRenderer;
class RenderTexture;
class Texture;

struct DrawItem {
  const Mesh* mesh = nullptr;
  std::uint32_t subMesh = 0;
  const Material* material = nullptr;
  glm::mat4 world{1.f};
  float distance = 0.f;   // from the eye to the bounds' centre
  float radius = 0.f;     // half the bounds' diagonal
  glm::vec3 centre{0.f};  // of the bounds, in the world
  bool castShadows = true;
  bool receiveShadows = true;
  const MeshRenderer* source = nullptr;  // what it is drawn for (for reports)
  const Mesh* shadowMesh = nullptr;      // drawn into the shadow map instead (null: mesh)
};

struct LightItem {
  LightType type = LightType::Point;
  glm::vec3 position{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};  // where the light shines
  glm::vec3 colour{1.f};               // colour x intensity
  float range = 10.f;
  float cosOuter = 0.f;  // spot cone edges as cosines of the half angles
  float cosInner = 0.f;

  static LightItem Of(const Light& light);  // as it stands in the world now
};

struct ParticleBillboard {
  glm::vec3 position{0.f};
  float size = 1.f;
  glm::vec4 colour{1.f};
};

struct ParticleBatch {
  const Texture* texture = nullptr;  // null: the built-in soft puff
  bool additive = false;
  std::vector<ParticleBillboard> particles;
};

enum class OverlayKind { Image, Text };

// A textured, tinted quad of the UI: pixels (origin bottom-left) for screen canvases,
// world units for world-space canvases. Text quads sample a glyph atlas (distance field).
struct OverlayQuad {
  std::array<glm::vec3, 4> corners{};  // bottom-left, bottom-right, top-right, top-left
  std::array<glm::vec2, 4> uvs{glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
  glm::vec4 colour{1.f};
  const Texture* texture = nullptr;  // null: plain colour
  OverlayKind kind = OverlayKind::Image;
  // Screen quads only: pixels outside (x0, y0, x1, y1) are cut away.
  glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
};

struct Environment {
  const Material* sky = nullptr;         // Sky kind material (never null when drawn)
  const Material* reflection = nullptr;  // the cube source for reflections (sky or probe)
  float reflectionIntensity = 1.f;
  AmbientMode ambientMode = AmbientMode::Skybox;
  glm::vec4 ambientFlat{0.2f};
  float ambientIntensity = 1.f;
  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  glm::vec4 fogColour{0.5f};
  float fogDensity = 0.01f;
  float fogStart = 0.f;
  float fogEnd = 300.f;
};

struct ShadowSettings {
  int mapSize = 0;  // 0: no shadows
  float distance = 50.f;
};

struct RenderView {
  glm::mat4 view{1.f};
  glm::mat4 projection{1.f};
  glm::vec3 eye{0.f};
  float nearClip = 0.3f;
  float farClip = 1000.f;
  glm::vec4 viewport{0.f, 0.f, 1.f, 1.f};  // normalised on the target
  CameraClear clear = CameraClear::Skybox;
  glm::vec4 background{0.f, 0.f, 0.f, 1.f};
  const RenderTexture* target = nullptr;  // null: the frame's target (screen or capture)
  // Into the frame's target: the scene is drawn at this share of its width and height and
  // scaled up before the UI goes on at full resolution.
  float renderScale = 1.f;
  // Lowest graphics levels: reflections of a gradient rather than of the sky cube.
  bool simpleShading = false;

  Environment environment;
  std::optional<LightItem> sun;  // directional
  bool sunShadows = false;
  std::vector<LightItem> lights;  // point and spot, nearest first
  ShadowSettings shadows;

  std::vector<DrawItem> opaque;       // any order; the backend batches and orders them
  std::vector<DrawItem> transparent;  // back to front
  std::vector<ParticleBatch> particles;
  std::vector<OverlayQuad> worldUi;  // world-space canvases, in order
};

struct RenderStats {
  int views = 0;
  int drawCalls = 0;
  int instances = 0;  // meshes drawn (instanced or not)
  int triangles = 0;
  int particles = 0;
  int uiQuads = 0;
};

}  // namespace gh

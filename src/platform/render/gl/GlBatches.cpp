#include "platform/render/gl/GlBatches.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <unordered_map>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/gl/GlMeshCache.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlSceneLighting.h"
#include "platform/render/gl/GlTextureCache.h"

namespace gh {

namespace {

// What must be equal for two draw items to share one instanced draw.
struct BatchKey {
  const Mesh* mesh;
  std::uint32_t subMesh;
  const Texture* texture;
  glm::vec4 st;
  bool unlit;
  bool doubleSided;
  bool mirrored;
  std::uint32_t lights = 0;  // the view's point and spot lights that reach it, one bit each
  bool operator==(const BatchKey&) const = default;
};

struct BatchKeyHash {
  std::size_t operator()(const BatchKey& k) const {
    std::size_t h = std::hash<const void*>()(k.mesh);
    auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(k.subMesh);
    mix(std::hash<const void*>()(k.texture));
    mix(std::hash<float>()(k.st.x + k.st.y * 3.f + k.st.z * 7.f + k.st.w * 11.f));
    mix((k.unlit ? 1u : 0u) | (k.doubleSided ? 2u : 0u) | (k.mirrored ? 4u : 0u) | (k.lights << 3));
    return h;
  }
};

BatchKey KeyOf(const DrawItem& item, const Mesh& mesh) {
  const Material& m = *item.material;
  const glm::vec2 scale = m.TextureScale(), offset = m.TextureOffset();
  return {&mesh,
          item.subMesh,
          m.MainTexture(),
          {scale, offset},
          m.Shader() == ShaderKind::Unlit,
          m.DoubleSided(),
          glm::determinant(glm::mat3(item.world)) < 0.f};
}

// Whether a mesh's box, placed by `world`, reaches the shadow map's box (light clip space,
// an orthographic projection). Anything outside it would be clipped away when drawn.
bool ReachesShadowMap(const DrawItem& item, const Mesh& mesh, const glm::mat4& lightSpace) {
  const Bounds& b = mesh.GetBounds();
  if (b.Empty()) return false;
  const glm::mat4 m = lightSpace * item.world;
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                           (i & 4) ? b.max.z : b.min.z);
    const glm::vec3 p(m * glm::vec4(corner, 1.f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return hi.x >= -1.f && lo.x <= 1.f && hi.y >= -1.f && lo.y <= 1.f && hi.z >= -1.f && lo.z <= 1.f;
}

// What an item draws: into the shadow map its stand-in, when it has one.
const Mesh& DrawnMesh(const DrawItem& item, bool shadowCaster) {
  return shadowCaster && item.shadowMesh != nullptr ? *item.shadowMesh : *item.mesh;
}

// Front to back, so the depth test turns away hidden pixels before they are shaded: things
// by the distance to their nearest side; those the eye is inside or beside (ground, road)
// after them, smallest first, since what stands on them hides much of them.
float DrawOrder(const DrawItem& item) {
  const float nearest = item.distance - item.radius;
  return nearest > 0.f ? nearest : 1e6f + item.radius;
}

}  // namespace

GlBatches::GlBatches() {
  glGenBuffers(1, &instanceVbo_);
}

GlBatches::~GlBatches() {
  glDeleteBuffers(1, &instanceVbo_);
}

void GlBatches::BuildScene(const std::vector<DrawItem>& items, bool merge,
                           const GlSceneLighting& lighting) {
  Build(items, merge, &lighting, nullptr, 0.f);
}

void GlBatches::BuildCasters(const std::vector<DrawItem>& items, const glm::mat4& lightSpace,
                             float distance) {
  Build(items, true, nullptr, &lightSpace, distance);
}

void GlBatches::Draw(GlMeshCache& meshes, GlTextureCache& textures, GlSceneLighting& lighting,
                     std::uint64_t frame, RenderStats& stats) {
  DrawAll(meshes, &textures, &lighting, frame, stats);
}

void GlBatches::DrawDepth(GlMeshCache& meshes, std::uint64_t frame, RenderStats& stats) {
  DrawAll(meshes, nullptr, nullptr, frame, stats);
}

void GlBatches::Build(const std::vector<DrawItem>& items, bool merge,
                      const GlSceneLighting* lighting, const glm::mat4* casterSpace,
                      float casterDistance) {
  const bool shadowCasters = lighting == nullptr;
  batches_.clear();
  instances_.clear();
  std::vector<std::vector<const DrawItem*>> members;
  std::unordered_map<BatchKey, std::size_t, BatchKeyHash> index;
  BatchKey last{};
  for (const DrawItem& item : items) {
    if (shadowCasters && (!item.castShadows || item.material->Shader() == ShaderKind::Unlit))
      continue;
    // A caster's stand-in may have fewer submeshes: the others cast nothing.
    const Mesh& mesh = DrawnMesh(item, shadowCasters);
    if (item.subMesh >= mesh.SubMeshCount()) continue;
    if (casterSpace != nullptr && (item.distance - item.radius > casterDistance ||
                                   !ReachesShadowMap(item, mesh, *casterSpace)))
      continue;
    BatchKey key = KeyOf(item, mesh);
    // Things lit by different lights go in different batches, so each runs only its own.
    if (!shadowCasters) key.lights = lighting->LightsReaching(item);
    std::size_t slot;
    if (merge) {
      auto [it, added] = index.try_emplace(key, members.size());
      if (added) members.emplace_back();
      slot = it->second;
    } else {
      if (members.empty() || !(key == last)) members.emplace_back();
      slot = members.size() - 1;
      last = key;
    }
    members[slot].push_back(&item);
  }
  if (merge && !shadowCasters) {
    for (auto& group : members)
      std::stable_sort(group.begin(), group.end(), [](const DrawItem* a, const DrawItem* b) {
        return DrawOrder(*a) < DrawOrder(*b);
      });
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
      return DrawOrder(*a.front()) < DrawOrder(*b.front());
    });
  }
  for (const auto& group : members) {
    Batch b{group.front(), &DrawnMesh(*group.front(), shadowCasters),
            glm::determinant(glm::mat3(group.front()->world)) < 0.f, instances_.size(),
            group.size()};
    if (!shadowCasters) {
      b.shadowed = std::any_of(group.begin(), group.end(), [&](const DrawItem* item) {
        return item->receiveShadows && item->distance - item->radius <= lighting->ShadowDistance();
      });
      b.lights = lighting->LightsReaching(*group.front());
    }
    for (const DrawItem* item : group) {
      const Material& m = *item->material;
      instances_.push_back({item->world,
                            m.Color(),
                            {m.Metallic(), m.Glossiness(), item->receiveShadows ? 1.f : 0.f, 0.f},
                            m.Emission()});
    }
    batches_.push_back(b);
  }
}

GlBatches::Snapshot GlBatches::Take() const {
  Snapshot snap;
  snap.keys.reserve(batches_.size() * 4);
  for (const Batch& b : batches_)
    snap.keys.insert(snap.keys.end(), {reinterpret_cast<std::uintptr_t>(b.first->mesh),
                                       b.first->mesh->Version(), b.first->subMesh, b.count});
  snap.models.reserve(instances_.size());
  for (const Instance& instance : instances_) snap.models.push_back(instance.model);
  return snap;
}

bool GlBatches::Snapshot::Near(const Snapshot& other, float tolerance) const {
  if (keys != other.keys || models.size() != other.models.size()) return false;
  for (std::size_t i = 0; i < models.size(); ++i)
    for (int c = 0; c < 4; ++c)
      if (glm::any(
              glm::greaterThan(glm::abs(models[i][c] - other.models[i][c]), glm::vec4(tolerance))))
        return false;
  return true;
}

void GlBatches::Upload() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
               instances_.data(), GL_STREAM_DRAW);
}

void GlBatches::BindInstances(std::size_t start) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const std::size_t base = start * sizeof(Instance);
  auto attrib = [&](GLuint loc, std::size_t offset) {
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(base + offset));
  };
  for (GLuint c = 0; c < 4; ++c)
    attrib(GlAttrib::kModel + c, offsetof(Instance, model) + c * sizeof(glm::vec4));
  attrib(GlAttrib::kInstanceColour, offsetof(Instance, colour));
  attrib(GlAttrib::kInstanceParams, offsetof(Instance, params));
  attrib(GlAttrib::kInstanceEmission, offsetof(Instance, emission));
}

void GlBatches::DrawAll(GlMeshCache& meshes, GlTextureCache* textures, GlSceneLighting* lighting,
                        std::uint64_t frame, RenderStats& stats) {
  for (const Batch& b : batches_) {
    const DrawItem& item = *b.first;
    const SubMesh sub = b.mesh->GetSubMesh(item.subMesh);
    if (sub.indexCount == 0) continue;
    meshes.Bind(*b.mesh, frame);
    BindInstances(b.start);
    if (lighting != nullptr) {
      const Material& m = *item.material;
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, textures->Get(m.MainTexture(), frame));
      lighting->Use(m, b.shadowed, b.lights)
          .Set("uMainST", glm::vec4(m.TextureScale(), m.TextureOffset()));
      if (m.DoubleSided())
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      // The view flips Z, so outward faces wind clockwise on screen (mirrors reverse it).
      glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    } else {
      // Into the shadow map only the faces turned to the sun: on a closed shape they are
      // the nearest to it anyway, and the far side's triangles cost the rasteriser for
      // nothing. The light's view keeps Z, so outward faces wind counter-clockwise.
      if (item.material->DoubleSided())
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      glFrontFace(b.mirrored ? GL_CW : GL_CCW);
    }
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(sub.indexStart * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(b.count));
    ++stats.drawCalls;
    stats.instances += static_cast<int>(b.count);
    stats.triangles += static_cast<int>(sub.indexCount / 3 * b.count);
  }
}
}  // namespace gh

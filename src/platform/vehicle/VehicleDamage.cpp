/*
 * Turns a collision into lost condition and a dent in the car's meshes. Hit measures the impact,
 * charges whatever exceeds the threshold and passes a depth to Dent. The first dent gives each
 * affected renderer its own mesh copy, and later dents move the vertices of those same copies. The
 * first shape kept beside each copy limits the depth, restores the mesh in Repair and is the
 * reference for DeepestDent.
 */
#include "platform/vehicle/VehicleDamage.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace gh {

struct VehicleDamage::Deformed {
  Ref<MeshRenderer> renderer;
  std::shared_ptr<Mesh> mesh;  // this car's own copy
  std::vector<glm::vec3> original;
  bool shadow = false;  // the renderer's shadow stand-in: dented alike, never shaded
};

VehicleDamage::VehicleDamage() = default;
VehicleDamage::~VehicleDamage() = default;

// Bounds and a new version for the upload; normals only where they are shaded.
void VehicleDamage::Commit(Deformed& d) {
  if (d.shadow)
    d.mesh->Commit();
  else
    d.mesh->RecalculateNormals();
}

std::shared_ptr<Mesh> VehicleDamage::Own(MeshRenderer& r, const Mesh& mesh, bool shadow) {
  auto d = std::make_unique<Deformed>();
  d->mesh = std::make_shared<Mesh>(mesh);
  d->original = d->mesh->positions;
  d->renderer.Reset(&r);
  d->shadow = shadow;
  meshes_.push_back(std::move(d));
  return meshes_.back()->mesh;
}

float VehicleDamage::Hit(const VehicleSpec& spec, Object& car, float mass, const Collision& c,
                         const std::vector<Object*>& keep) {
  float impact = glm::length(c.impulse) / std::max(mass, 1.f);
  // Without an impulse, the closing speed along the normal stands in for the speed change.
  if (impact <= 0.f) impact = std::abs(glm::dot(c.relativeVelocity, c.normal));
  // NaN compares false with the threshold, so it needs the separate finite test to be turned away.
  if (!std::isfinite(impact) || impact <= spec.damageThreshold) return 0.f;
  const float excess = impact - spec.damageThreshold;
  // With a threshold of 5 and damageToWreck of 20, an impact of 10 costs 5 / 20 = 0.25. The min
  // keeps condition from going below 0 and makes the returned loss the real one.
  const float lost = std::min(condition_, excess / std::max(spec.damageToWreck, 1.f));
  condition_ -= lost;
  ++dents_;
  const float depth = std::min(spec.maxDent, excess * 0.02f);
  Dent(spec, car, c.point, c.normal, depth, keep);
  return lost;
}

void VehicleDamage::Dent(const VehicleSpec& spec, Object& car, const glm::vec3& point,
                         const glm::vec3& push, float depth, const std::vector<Object*>& keep) {
  if (!collected_) {
    // Collected once: `keep` matters only on the first dent, and renderers added later are not
    // dented.
    collected_ = true;
    for (MeshRenderer* r : car.GetComponentsInChildren<MeshRenderer>(true)) {
      const bool kept = std::any_of(keep.begin(), keep.end(), [&](Object* o) {
        return o && r->GetObject().GetTransform().IsChildOf(o->GetTransform());
      });
      if (kept || !r->GetMesh() || r->GetMesh()->VertexCount() == 0) continue;
      r->SetMesh(Own(*r, *r->GetMesh(), false));
      // The stand-in takes the same dents, so they show in the shadow too.
      if (r->ShadowMesh()) r->SetShadowMesh(Own(*r, *r->ShadowMesh(), true));
    }
  }
  const float radius = std::max(spec.dentRadius, 0.01f);
  // Normalizing a zero push would give NaN positions; a zero direction leaves the vertices in
  // place.
  const glm::vec3 direction = glm::length(push) > 0.f ? glm::normalize(push) : glm::vec3(0.f);
  for (auto& d : meshes_) {
    if (!d->renderer) continue;
    const glm::mat4 toWorld = d->renderer->GetObject().GetTransform().WorldMatrix();
    const glm::mat4 toLocal = glm::inverse(toWorld);
    bool changed = false;
    for (std::size_t i = 0; i < d->mesh->positions.size(); ++i) {
      glm::vec3& v = d->mesh->positions[i];
      const glm::vec3 world = glm::vec3(toWorld * glm::vec4(v, 1.f));
      const float distance = glm::length(world - point);
      if (distance >= radius) continue;
      // Squared falloff: half a radius away, a vertex moves 0.25 of the depth.
      const float falloff = (1.f - distance / radius) * (1.f - distance / radius);
      glm::vec3 moved = glm::vec3(toLocal * glm::vec4(world + direction * depth * falloff, 1.f));
      const glm::vec3 offset = moved - d->original[i];
      const float length = glm::length(offset);
      // Measured from the first shape in mesh space, so repeated hits cannot add up beyond
      // maxDent.
      if (length > spec.maxDent) moved = d->original[i] + offset * (spec.maxDent / length);
      v = moved;
      changed = true;
    }
    if (changed) Commit(*d);
  }
}

void VehicleDamage::Repair() {
  condition_ = 1.f;
  dents_ = 0;
  for (auto& d : meshes_) {
    d->mesh->positions = d->original;
    Commit(*d);
  }
}

float VehicleDamage::DeepestDent() const {
  float deepest = 0.f;
  for (const auto& d : meshes_)
    for (std::size_t i = 0; !d->shadow && i < d->original.size(); ++i)
      deepest = std::max(deepest, glm::length(d->mesh->positions[i] - d->original[i]));
  return deepest;
}

}  // namespace gh

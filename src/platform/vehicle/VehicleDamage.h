// The damage model of one car: hard hits lower its condition (1 new .. 0 wrecked) and
// push the body meshes in around the point of impact (each car deforms its own copy).
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/vehicle/VehicleSpec.h"

namespace gh {

class Mesh;
class MeshRenderer;
class Object;

class VehicleDamage {
 public:
  VehicleDamage();
  ~VehicleDamage();
  VehicleDamage(const VehicleDamage&) = delete;
  VehicleDamage& operator=(const VehicleDamage&) = delete;

  // Takes the hit; returns the condition it cost (0 for a hit below the threshold).
  // `keep` lists objects whose meshes never dent (wheels).
  float Hit(const VehicleSpec& spec, Object& car, float mass, const Collision& collision,
            const std::vector<Object*>& keep);
  float Condition() const { return condition_; }
  int DentCount() const { return dents_; }
  // As new: full condition, meshes back to their first shape.
  void Repair();
  // Largest distance any vertex moved from its first shape (0 without meshes).
  float DeepestDent() const;

 private:
  void Dent(const VehicleSpec& spec, Object& car, const glm::vec3& point, const glm::vec3& push,
            float depth, const std::vector<Object*>& keep);

  float condition_ = 1.f;
  int dents_ = 0;
  struct Deformed;
  // A copy of `mesh` that this car's dents move, drawn by `r`.
  std::shared_ptr<Mesh> Own(MeshRenderer& r, const Mesh& mesh, bool shadow);
  static void Commit(Deformed& d);
  std::vector<std::unique_ptr<Deformed>> meshes_;
  bool collected_ = false;
};

}  // namespace gh

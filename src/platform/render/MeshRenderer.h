// Draws a mesh with one material per submesh (slot n draws submesh n). Materials are
// shared assets unless MaterialInstance(n) gives the renderer its own copy, as when one
// car's paint changes and other cars with the same material must stay as they were.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace gh {

enum class ShadowCasting { Off, On };

class MeshRenderer : public Component {
  GH_COMPONENT(MeshRenderer)
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material = nullptr);

  // --- geometry
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
  // The mesh bounds in world space (empty without a mesh).
  Bounds WorldBounds() const;
  // A coarser stand-in (same submeshes) drawn once the mesh's bounds are at least
  // `distance` metres from the camera: far small triangles cost a software rasteriser
  // whole blocks of pixels each. Null: always the mesh. Replaces any stand-ins.
  void SetFarMesh(std::shared_ptr<Mesh> mesh, float distance);
  // One more stand-in, coarser still, from `distance` on (past the ones there are).
  void AddFarMesh(std::shared_ptr<Mesh> mesh, float distance);
  const std::shared_ptr<Mesh>& FarMesh() const;
  float FarDistance() const { return lods_.empty() ? 0.f : lods_.front().distance; }
  // What is drawn with its bounds `distance` metres from the camera.
  const Mesh* MeshAt(float distance) const;
  // A coarser shape (same submeshes, or fewer: the rest cast nothing) drawn into the
  // shadow map in place of the mesh while the mesh itself is drawn: detail far under a
  // shadow map texel only costs the rasteriser. Null: the drawn mesh casts.
  void SetShadowMesh(std::shared_ptr<Mesh> mesh) { shadowMesh_ = std::move(mesh); }
  const std::shared_ptr<Mesh>& ShadowMesh() const { return shadowMesh_; }

  // --- materials by slot. A slot without a material draws nothing.
  std::size_t MaterialCount() const { return materials_.size(); }
  const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
  std::shared_ptr<Material> SharedMaterial(std::size_t slot = 0) const;
  // Sets (growing the slot list when needed); the slot stops being an instance.
  void SetSharedMaterial(std::size_t slot, std::shared_ptr<Material> material);
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  // This renderer's own copy of the slot's material, made on the first call and reused
  // after; null when the slot is out of range or empty.
  std::shared_ptr<Material> MaterialInstance(std::size_t slot = 0);
  bool IsInstance(std::size_t slot) const;

  // --- shadows
  ShadowCasting GetShadowCasting() const { return shadows_; }
  void SetShadowCasting(ShadowCasting mode) { shadows_ = mode; }
  bool ReceiveShadows() const { return receiveShadows_; }
  void SetReceiveShadows(bool on) { receiveShadows_ = on; }

  // "materials": per slot {name, color, metallic, glossiness, texture} for the driver.
  static void Reflect(TypeBuilder<MeshRenderer>& t);

 private:
  std::shared_ptr<Mesh> mesh_;
  struct Lod {
    std::shared_ptr<Mesh> mesh;
    float distance;
  };
  std::vector<Lod> lods_;  // nearest first
  std::shared_ptr<Mesh> shadowMesh_;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> instanced_;
  ShadowCasting shadows_ = ShadowCasting::On;
  bool receiveShadows_ = true;
};

}  // namespace gh

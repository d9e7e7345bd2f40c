#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/Transform.h"

namespace gh {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)) {
  if (material) SetSharedMaterial(0, std::move(material));
}

Bounds MeshRenderer::WorldBounds() const {
  if (!mesh_) return {};
  return mesh_->GetBounds().Transformed(GetTransform().WorldMatrix());
}

void MeshRenderer::SetFarMesh(std::shared_ptr<Mesh> mesh, float distance) {
  lods_.clear();
  if (mesh) lods_.push_back({std::move(mesh), distance});
}

void MeshRenderer::AddFarMesh(std::shared_ptr<Mesh> mesh, float distance) {
  if (!mesh) return;
  // Raises a distance that is too small to that of the last entry, so the list stays sorted: after
  // one at 50, adding 30 stores 50.
  if (!lods_.empty()) distance = std::max(distance, lods_.back().distance);
  lods_.push_back({std::move(mesh), distance});
}

const std::shared_ptr<Mesh>& MeshRenderer::FarMesh() const {
  // The return type is a reference, so the empty case needs a null pointer that outlives the call.
  static const std::shared_ptr<Mesh> none;
  return lods_.empty() ? none : lods_.front().mesh;
}

const Mesh* MeshRenderer::MeshAt(float distance) const {
  const Mesh* mesh = mesh_.get();
  for (const Lod& lod : lods_)
    if (distance >= lod.distance) mesh = lod.mesh.get();
  return mesh;
}

std::shared_ptr<Material> MeshRenderer::SharedMaterial(std::size_t slot) const {
  return slot < materials_.size() ? materials_[slot] : nullptr;
}

void MeshRenderer::SetSharedMaterial(std::size_t slot, std::shared_ptr<Material> material) {
  if (slot >= materials_.size()) {
    materials_.resize(slot + 1);
    instanced_.resize(slot + 1, false);
  }
  materials_[slot] = std::move(material);
  instanced_[slot] = false;
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  instanced_.assign(materials_.size(), false);
}

std::shared_ptr<Material> MeshRenderer::MaterialInstance(std::size_t slot) {
  if (slot >= materials_.size() || !materials_[slot]) return nullptr;
  if (!instanced_[slot]) {
    // The clone replaces the shared pointer in the slot, so SharedMaterial returns the copy from
    // then on.
    materials_[slot] = materials_[slot]->Clone();
    instanced_[slot] = true;
  }
  return materials_[slot];
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Getter("materials", [](const MeshRenderer* r) -> nlohmann::json {
    if (!r) return nullptr;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& m : r->materials_) {
      if (!m) {
        list.push_back(nullptr);
        continue;
      }
      const glm::vec4 c = m->Color();
      const Texture* tex = m->MainTexture();
      list.push_back({{"name", m->Name()},
                      {"color", {c.r, c.g, c.b, c.a}},
                      {"metallic", m->Metallic()},
                      {"glossiness", m->Glossiness()},
                      {"texture", tex ? nlohmann::json(tex->Name()) : nlohmann::json(nullptr)}});
    }
    return list;
  });
}

bool MeshRenderer::IsInstance(std::size_t slot) const {
  return slot < instanced_.size() && instanced_[slot];
}

}  // namespace gh

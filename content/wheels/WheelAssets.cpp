/*
 * Publishes the wheel catalogue, the tyre and rim templates and the wheel materials as resources.
 * MakeCatalogue lists the paths to choose from, and Register attaches a loader to the same paths;
 * both build them with TirePath and RimPath, so a listed wheel can be loaded. Meshes are built
 * only when a loader runs, and the template's spawn function then shares them among its objects.
 */
#include "content/wheels/WheelAssets.h"

#include <string>

#include "content/wheels/RimModel.h"
#include "content/wheels/TireModel.h"
#include "content/wheels/WheelMaterials.h"
#include "customisation/VehicleWheels.h"
#include "platform/core/Object.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace gh {

namespace {

// A model template: its meshes are built when the template is loaded and shared by every
// spawn until the template is released.
std::shared_ptr<Asset> TireTemplate(const TireSize& size) {
  auto mesh = std::make_shared<Mesh>(TireModel::Build(size));
  auto shadow = std::make_shared<Mesh>(TireModel::BuildShadow(size));
  auto rubber = std::make_shared<Material>(ShaderKind::Standard, "Tyre rubber");
  rubber->SetColor("_Color", {0.11f, 0.11f, 0.12f, 1.f});
  rubber->SetFloat("_Glossiness", 0.25f);
  // The spawn function holds the shared pointers by value, so meshes and material live as long as
  // it does.
  return std::make_shared<Template>("Tire_" + size.name, [mesh, shadow, rubber](Object& root) {
    Object& tyre = root.GetScene().CreateObject(TireModel::kRubberObjectName, &root);
    tyre.AddComponent<MeshRenderer>(mesh, rubber).SetShadowMesh(shadow);
  });
}

// The rim's mesh goes on the root and the cap on a child with its own material, so the two can be
// changed separately. The template's name leaves out the size; only the path tells sizes apart.
std::shared_ptr<Asset> RimTemplate(const RimDesign& design, const TireSize& size) {
  auto mesh = std::make_shared<Mesh>(RimModel::Build(design, size));
  // Half the segments round: the spokes stay, since light through them shows.
  auto shadow = std::make_shared<Mesh>(RimModel::Build(design, size, 24));
  auto cap = std::make_shared<Mesh>(RimModel::BuildCap(design, size));
  auto capMaterial = WheelMaterials::CapMaterial();
  auto metal = std::make_shared<Material>(ShaderKind::Standard, "Rim metal");
  metal->SetFloat("_Metallic", 0.8f);
  return std::make_shared<Template>(
      "Disk_" + design.name, [mesh, shadow, cap, capMaterial, metal](Object& root) {
        root.AddComponent<MeshRenderer>(mesh, metal).SetShadowMesh(shadow);
        Object& c = root.GetScene().CreateObject("Disk_Cap", &root);
        // Cap and nuts are under a shadow map texel.
        c.AddComponent<MeshRenderer>(cap, capMaterial).SetShadowCasting(ShadowCasting::Off);
      });
}

}  // namespace

// The index is not checked: size must be 0 to 3. Size 0 gives "Wheels/Tires/Size0".
std::string WheelAssets::TirePath(int size) {
  return "Wheels/Tires/" + TireModel::Sizes()[static_cast<std::size_t>(size)].name;
}

// Both indices must be in range. Design 4 with size 2 gives "Wheels/Rims/Steelie/Size2".
std::string WheelAssets::RimPath(int design, int size) {
  return "Wheels/Rims/" + RimModel::Designs()[static_cast<std::size_t>(design)].name + "/" +
         TireModel::Sizes()[static_cast<std::size_t>(size)].name;
}

std::shared_ptr<VehicleWheels> WheelAssets::MakeCatalogue() {
  auto catalogue = std::make_shared<VehicleWheels>();
  const auto& sizes = TireModel::Sizes();
  const auto& designs = RimModel::Designs();
  for (int s = 0; s < static_cast<int>(sizes.size()); ++s) {
    // This reference is used only until the next tyre is appended, as growth could move the
    // elements.
    VehicleWheels::Tire& tire = catalogue->tires.emplace_back();
    tire.path = TirePath(s);
    // Each tyre gets one rim per design, in design order, so a position in disks equals the design
    // index. The steel plate flag picks which rim materials are offered.
    for (int d = 0; d < static_cast<int>(designs.size()); ++d)
      tire.disks.push_back({RimPath(d, s), WheelMaterials::RimPathsFor(
                                               designs[static_cast<std::size_t>(d)].steelPlate)});
  }
  catalogue->tiresMaterials = WheelMaterials::TirePaths();
  return catalogue;
}

void WheelAssets::Register(Resources& resources) {
  resources.Register(VehicleWheels::kResourcePath,
                     [](std::string_view) -> std::shared_ptr<Asset> { return MakeCatalogue(); });
  const auto& sizes = TireModel::Sizes();
  const auto& designs = RimModel::Designs();
  for (int s = 0; s < static_cast<int>(sizes.size()); ++s) {
    // A copy, captured by value below, because the loaders run after this loop has ended. The
    // design is handled likewise.
    const TireSize size = sizes[static_cast<std::size_t>(s)];
    resources.Register(TirePath(s), [size](std::string_view) { return TireTemplate(size); });
    for (int d = 0; d < static_cast<int>(designs.size()); ++d) {
      const RimDesign design = designs[static_cast<std::size_t>(d)];
      resources.Register(RimPath(d, s),
                         [design, size](std::string_view) { return RimTemplate(design, size); });
    }
  }
  // One loader serves both lists, since Make receives the requested path and picks the material
  // from it.
  for (const auto* list : {&WheelMaterials::TirePaths(), &WheelMaterials::RimPaths()})
    for (const std::string& path : *list)
      resources.Register(path, [](std::string_view p) -> std::shared_ptr<Asset> {
        return WheelMaterials::Make(p);
      });
}

}  // namespace gh

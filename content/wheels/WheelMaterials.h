// The tyre and rim materials of the wheel catalogue, by resource path: rubber compounds
// with sidewall bands, and rim finishes (chrome, gloss paint, matte, brushed, carbon).
// Rim materials are tinted by the car's rim colour, so their own colour is white.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

class Material;

class WheelMaterials {
 public:
  static constexpr std::string_view kPrefix = "Wheels/Materials/";

  // Paths in catalogue order.
  static const std::vector<std::string>& TirePaths();
  static const std::vector<std::string>& RimPaths();
  // The rim materials that suit a design (a pressed steel rim is never carbon or brushed).
  static std::vector<std::string> RimPathsFor(bool steelPlate);
  // The fixed material of centre caps and nuts.
  static std::shared_ptr<Material> CapMaterial();

  // A fresh material for one of the paths above; null for any other path.
  static std::shared_ptr<Material> Make(std::string_view path);
};

}  // namespace gh

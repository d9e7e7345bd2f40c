// One catalogue car ready to spawn: its data, meshes and materials, built once when the
// template is loaded and shared by every spawn; released with the template.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "content/vehicles/CarMaterials.h"
#include "content/vehicles/CarMeshes.h"
#include "content/vehicles/CarSpec.h"

namespace gh {

class AudioClip;
class Object;

struct CarModel {
  std::string name;  // the template's name, which every spawn bears
  CarSpec spec;
  CarMeshes meshes;
  CarMaterials materials;
  std::shared_ptr<AudioClip> horn;
  std::shared_ptr<AudioClip> engineLoop;

  static std::shared_ptr<const CarModel> Make(std::string name, CarSpec spec,
                                              std::shared_ptr<AudioClip> horn,
                                              std::shared_ptr<AudioClip> engineLoop);
  // Fills a fresh car root (already named after the template) with every part.
  void Build(Object& root) const;
};

}  // namespace gh

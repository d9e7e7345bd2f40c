/*
 * Turns a car path into a template in one pass: the name is cut out and checked, the data file
 * read and parsed, the spec validated, the sounds loaded, and one model made. A failure up to the
 * spec ends in a null template.
 */
#include "content/vehicles/CarTemplates.h"

#include <filesystem>
#include <fstream>

#include "content/vehicles/CarModel.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Resources.h"

namespace gh {

void CarTemplates::Register(Resources& resources) {
  resources.RegisterPrefix(std::string(kPrefix), [&resources](std::string_view path) {
    return std::static_pointer_cast<Asset>(Load(resources, path));
  });
}

std::shared_ptr<Template> CarTemplates::Load(Resources& resources, std::string_view path) {
  // The min keeps substr from throwing on a path shorter than the prefix; the name is then empty
  // and refused below.
  const std::string name(path.substr(std::min(path.size(), kPrefix.size())));
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    Log::Error("car template: bad path '", path, "'");
    return nullptr;
  }
  const std::filesystem::path file =
      std::filesystem::path(resources.DataRoot()) / (std::string(path) + ".json");
  std::ifstream in(file);
  if (!in) {
    Log::Error("car template: no data file for '", path, "'");
    return nullptr;
  }
  // With exceptions off, bad input gives a discarded value that must be tested before use.
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded()) {
    Log::Error("car template: '", path, "' is not valid JSON");
    return nullptr;
  }
  std::optional<CarSpec> spec = CarSpec::FromJson(json, std::string(path));
  if (!spec) return nullptr;
  std::shared_ptr<AudioClip> horn = resources.Load<AudioClip>("Sounds/horn");
  std::shared_ptr<AudioClip> engine = resources.Load<AudioClip>("Sounds/engine_loop");
  std::shared_ptr<const CarModel> model =
      CarModel::Make(name, std::move(*spec), std::move(horn), std::move(engine));
  // The closure co-owns the model, which therefore lives as long as the template.
  return std::make_shared<Template>(name, [model](Object& root) { model->Build(root); });
}

}  // namespace gh

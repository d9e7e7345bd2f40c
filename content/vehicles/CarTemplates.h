// The car templates: "Vehicles/<name>" loads content/data/Vehicles/<name>.json and
// builds the car's model; spawns bear the name <name>. A file that is missing or
// malformed gives no template (logged), so the garage shows no car for it.
#pragma once

#include <memory>
#include <string_view>

namespace gh {

class Resources;
class Template;

class CarTemplates {
 public:
  static constexpr std::string_view kPrefix = "Vehicles/";

  static void Register(Resources& resources);
  // The template for `path` ("Vehicles/<name>"); null when it cannot be made.
  static std::shared_ptr<Template> Load(Resources& resources, std::string_view path);
};

}  // namespace gh

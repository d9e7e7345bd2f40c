/*
 * Keeps a surface's shader kind, draw queue and named parameters, along with an id and a version
 * that let a user notice changes. Five standard names go to plain fields and other names to maps
 * by type, so setters, getters and HasProperty must agree on which names are special. Changes to
 * shading state raise the version, while renaming does not. Copies get their own id but share the
 * textures.
 */
#include "platform/render/Material.h"

#include <atomic>

namespace gh {

namespace {
std::uint64_t NextMaterialId() {
  // Atomic, so materials made on different threads still get different ids. Counting starts at 1.
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

Material::Material(ShaderKind shader, std::string name)
    : name_(std::move(name)), id_(NextMaterialId()), shader_(shader) {}

// A copy is a new material: it takes a fresh id and its version starts at 1 again. Members are
// listed by hand, so a new field must be added both here and in operator=.
Material::Material(const Material& other)
    : Asset(),
      name_(other.name_),
      id_(NextMaterialId()),
      shader_(other.shader_),
      queue_(other.queue_),
      doubleSided_(other.doubleSided_),
      colour_(other.colour_),
      metallic_(other.metallic_),
      glossiness_(other.glossiness_),
      emission_(other.emission_),
      mainTex_(other.mainTex_),
      mainScale_(other.mainScale_),
      mainOffset_(other.mainOffset_),
      colours_(other.colours_),
      floats_(other.floats_),
      textures_(other.textures_) {}

Material& Material::operator=(const Material& other) {
  if (this == &other) return *this;
  name_ = other.name_;
  // `id_` is left alone, so anything tracking this material by id sees the raised version rather
  // than a different object.
  shader_ = other.shader_;
  queue_ = other.queue_;
  doubleSided_ = other.doubleSided_;
  colour_ = other.colour_;
  metallic_ = other.metallic_;
  glossiness_ = other.glossiness_;
  emission_ = other.emission_;
  mainTex_ = other.mainTex_;
  mainScale_ = other.mainScale_;
  mainOffset_ = other.mainOffset_;
  colours_ = other.colours_;
  floats_ = other.floats_;
  textures_ = other.textures_;
  ++version_;  // same identity, new contents
  return *this;
}

std::shared_ptr<Material> Material::GradientSky(glm::vec4 top, glm::vec4 horizon, glm::vec4 ground,
                                                std::string name) {
  auto m = std::make_shared<Material>(ShaderKind::Sky, std::move(name));
  m->SetColor("_TopColor", top);
  m->SetColor("_HorizonColor", horizon);
  m->SetColor("_GroundColor", ground);
  return m;
}

std::shared_ptr<Material> Material::Clone() const {
  // Goes through the copy constructor, so later changes to the clone leave the original untouched,
  // apart from the textures they share.
  auto copy = std::make_shared<Material>(*this);
  copy->name_ = name_ + " (Instance)";
  return copy;
}

void Material::SetShader(ShaderKind shader) {
  shader_ = shader;
  ++version_;
}

int Material::GetRenderQueue() const {
  // A queue set by hand wins over the shader's default, and 0 counts as set.
  if (queue_ >= 0) return queue_;
  switch (shader_) {
    case ShaderKind::Transparent:
      return RenderQueue::kTransparent;
    case ShaderKind::Sky:
      return RenderQueue::kBackground;
    default:
      return RenderQueue::kGeometry;
  }
}

void Material::SetRenderQueue(int queue) {
  // Any negative value is stored as -1, the mark for "use the shader's default".
  queue_ = queue < 0 ? -1 : queue;
  ++version_;
}

bool Material::IsTransparent() const {
  // Either condition is enough: a Standard material moved to queue 2600 counts as transparent, and
  // a Transparent one moved to 2000 still does.
  return shader_ == ShaderKind::Transparent || GetRenderQueue() >= 2500;
}

void Material::SetColor(std::string_view name, glm::vec4 colour) {
  if (name == "_Color")
    colour_ = colour;
  else if (name == "_EmissionColor")
    emission_ = colour;
  else if (auto it = colours_.find(name); it != colours_.end())
    it->second = colour;
  else
    colours_.emplace(std::string(name), colour);
  ++version_;
}

glm::vec4 Material::GetColor(std::string_view name) const {
  if (name == "_Color") return colour_;
  if (name == "_EmissionColor") return emission_;
  const auto it = colours_.find(name);
  return it != colours_.end() ? it->second : glm::vec4(1.f);
}

void Material::SetFloat(std::string_view name, float value) {
  if (name == "_Metallic")
    metallic_ = value;
  else if (name == "_Glossiness")
    glossiness_ = value;
  else if (auto it = floats_.find(name); it != floats_.end())
    it->second = value;
  else
    floats_.emplace(std::string(name), value);
  ++version_;
}

float Material::GetFloat(std::string_view name) const {
  if (name == "_Metallic") return metallic_;
  if (name == "_Glossiness") return glossiness_;
  const auto it = floats_.find(name);
  return it != floats_.end() ? it->second : 0.f;
}

// A null texture removes the map entry, so HasProperty stops reporting that name; for "_MainTex"
// it just empties the field.
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  if (name == "_MainTex")
    mainTex_ = std::move(texture);
  else if (texture)
    textures_.insert_or_assign(std::string(name), std::move(texture));
  else if (auto it = textures_.find(name); it != textures_.end())
    textures_.erase(it);
  ++version_;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  if (name == "_MainTex") return mainTex_;
  const auto it = textures_.find(name);
  return it != textures_.end() ? it->second : nullptr;
}

// Standard names count as present without having been set, as their fields hold defaults; other
// names exist only once stored.
bool Material::HasProperty(std::string_view name) const {
  if (name == "_Color" || name == "_MainTex" || name == "_Metallic" || name == "_Glossiness" ||
      name == "_EmissionColor")
    return shader_ != ShaderKind::Sky;
  return colours_.count(name) || floats_.count(name) || textures_.count(name);
}

}  // namespace gh

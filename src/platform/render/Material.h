// How a surface is shaded: a shader kind and named parameters ("_Color", "_MainTex",
// "_Metallic", "_Glossiness", "_EmissionColor", sky colours...). Copyable, so a renderer
// can own an instance while other renderers keep sharing the original.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Resources.h"
#include "platform/render/Texture.h"

namespace gh {

enum class ShaderKind {
  Standard,     // metallic/roughness lit, opaque
  Unlit,        // colour x texture, no lighting
  Transparent,  // lit, alpha blended; alpha fades everything (alpha 0 is invisible)
  Sky,  // a sky: gradient ("_TopColor", "_HorizonColor", "_GroundColor") or "_MainTex" panorama
};

// Render queues: lower draws first. Transparent queues (>= 2500) are sorted back to front.
namespace RenderQueue {
inline constexpr int kBackground = 1000;
inline constexpr int kGeometry = 2000;
inline constexpr int kAlphaTest = 2450;
inline constexpr int kTransparent = 3000;
inline constexpr int kOverlay = 4000;
}  // namespace RenderQueue

class Material : public Asset {
 public:
  explicit Material(ShaderKind shader = ShaderKind::Standard, std::string name = "Material");
  Material(const Material& other);
  Material& operator=(const Material& other);

  // A gradient sky material (for RenderSettings::SetSkybox and "Skies/..." resources).
  static std::shared_ptr<Material> GradientSky(glm::vec4 top, glm::vec4 horizon, glm::vec4 ground,
                                               std::string name = "Sky");
  // A copy named "<name> (Instance)": what MeshRenderer::MaterialInstance makes.
  std::shared_ptr<Material> Clone() const;

  // --- identity
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  std::uint64_t Id() const { return id_; }
  std::uint64_t Version() const { return version_; }  // grows on every change

  // --- shader and queue
  ShaderKind Shader() const { return shader_; }
  void SetShader(ShaderKind shader);
  int GetRenderQueue() const;      // the shader's default unless set
  void SetRenderQueue(int queue);  // -1 restores the shader's default
  bool IsTransparent() const;
  bool DoubleSided() const { return doubleSided_; }
  void SetDoubleSided(bool on) { doubleSided_ = on, ++version_; }

  // --- named parameters. Unknown names read as the defaults (white, 0, none).
  void SetColor(std::string_view name, glm::vec4 colour);
  glm::vec4 GetColor(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);  // null clears
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  bool HasProperty(std::string_view name) const;
  // "_MainTex" tiling and offset.
  void SetTextureScale(glm::vec2 scale) { mainScale_ = scale, ++version_; }
  void SetTextureOffset(glm::vec2 offset) { mainOffset_ = offset, ++version_; }
  glm::vec2 TextureScale() const { return mainScale_; }
  glm::vec2 TextureOffset() const { return mainOffset_; }

  // --- the standard parameters, for the renderer
  const glm::vec4& Color() const { return colour_; }
  float Metallic() const { return metallic_; }
  float Glossiness() const { return glossiness_; }
  const glm::vec4& Emission() const { return emission_; }
  const Texture* MainTexture() const { return mainTex_.get(); }

 private:
  std::string name_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
  ShaderKind shader_;
  int queue_ = -1;
  bool doubleSided_ = false;
  glm::vec4 colour_{1.f};
  float metallic_ = 0.f;
  float glossiness_ = 0.5f;
  glm::vec4 emission_{0.f, 0.f, 0.f, 1.f};
  std::shared_ptr<Texture> mainTex_;
  glm::vec2 mainScale_{1.f};
  glm::vec2 mainOffset_{0.f};
  std::map<std::string, glm::vec4, std::less<>> colours_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

}  // namespace gh

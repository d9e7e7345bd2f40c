// A 2D RGBA8 picture for materials and UI images: generated in code or decoded from a
// file with stb_image. A missing or broken file gives the checker fallback and a log line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Resources.h"
#include "platform/render/Image.h"

namespace gh {

enum class TextureFilter { Nearest, Linear, Trilinear };
enum class TextureWrap { Repeat, Clamp };

class Texture : public Asset {
 public:
  explicit Texture(Image image, std::string name = "Texture");

  // --- construction helpers
  static std::shared_ptr<Texture> FromFile(const std::string& path);  // checker on failure
  static std::shared_ptr<Texture> Checker(int size = 64, int cells = 8,
                                          glm::u8vec4 a = {255, 0, 255, 255},
                                          glm::u8vec4 b = {40, 40, 40, 255});
  static std::shared_ptr<Texture> Solid(glm::u8vec4 colour, int size = 4);
  // A resource loader for Resources::RegisterPrefix(prefix, ...): "<prefix><name>" loads
  // <directory>/<name>.png (or .jpg). No such file gives no texture (the resource does not
  // exist); a file that does not decode gives the checker.
  static Resources::Loader FileLoader(std::string directory, std::string prefix);
  // Opaque white: what an untextured material samples.
  static const std::shared_ptr<Texture>& White();

  const std::string& Name() const { return name_; }
  std::uint64_t Id() const { return id_; }
  std::uint64_t Version() const { return version_; }
  // Expires when this texture (and every copy of it, which shares its id) is destroyed.
  std::weak_ptr<const void> Liveness() const { return alive_; }
  int Width() const { return image_.Width(); }
  int Height() const { return image_.Height(); }
  const Image& GetImage() const { return image_; }
  // Replaces the pixels (uploaded again on the next draw).
  void SetImage(Image image);
  // Edits pixels in place: call Apply afterwards.
  Image& EditImage() { return image_; }
  void Apply() { ++version_; }

  TextureFilter Filter() const { return filter_; }
  void SetFilter(TextureFilter f) { filter_ = f, ++version_; }
  TextureWrap Wrap() const { return wrap_; }
  void SetWrap(TextureWrap w) { wrap_ = w, ++version_; }

 private:
  Image image_;
  std::string name_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
  TextureFilter filter_ = TextureFilter::Trilinear;
  TextureWrap wrap_ = TextureWrap::Repeat;
};

}  // namespace gh

/*
 * Builds textures from files, patterns and plain colours, and gives each one a unique id and a
 * version. The id tells textures apart, while the version rises when pixels or sampling settings
 * change, so a holder of an uploaded copy can tell that it is stale. Empty images are replaced by
 * one white pixel, both on construction and in SetImage.
 */
#include "platform/render/Texture.h"

#include <atomic>
#include <filesystem>

#include "platform/core/Log.h"

namespace gh {

namespace {
// The counter is atomic, so textures made on different threads still get different ids. It starts
// at 1, which leaves 0 unused.
std::uint64_t NextTextureId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

Texture::Texture(Image image, std::string name)
    : image_(std::move(image)), name_(std::move(name)), id_(NextTextureId()) {
  if (image_.Empty()) image_ = Image(1, 1, {255, 255, 255, 255});
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& path) {
  if (auto image = ReadImageFile(path)) return std::make_shared<Texture>(std::move(*image), path);
  Log::Warning("texture ", path, " could not be loaded; using the checker texture");
  return Checker();
}

Resources::Loader Texture::FileLoader(std::string directory, std::string prefix) {
  return [directory = std::move(directory),
          prefix = std::move(prefix)](std::string_view path) -> std::shared_ptr<Asset> {
    std::string_view name = path;
    // A path without the prefix is taken whole as the name.
    if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
    // The .png wins when both files exist.
    for (const char* ext : {".png", ".jpg"}) {
      const std::filesystem::path file =
          std::filesystem::path(directory) / (std::string(name) + ext);
      if (std::filesystem::exists(file)) return FromFile(file.string());
    }
    return nullptr;
  };
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, glm::u8vec4 a, glm::u8vec4 b) {
  size = std::max(size, 1);
  cells = std::max(cells, 1);
  Image image(size, size);
  // 64 pixels in 8 cells give squares of 8. The minimum of 1 prevents a division by zero when
  // there are more cells than pixels.
  const int cell = std::max(size / cells, 1);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) image.Set(x, y, ((x / cell + y / cell) % 2) ? b : a);
  auto t = std::make_shared<Texture>(std::move(image), "Checker");
  t->SetFilter(TextureFilter::Nearest);
  return t;
}

std::shared_ptr<Texture> Texture::Solid(glm::u8vec4 colour, int size) {
  return std::make_shared<Texture>(Image(size, size, colour), "Solid");
}

const std::shared_ptr<Texture>& Texture::White() {
  // Built on the first call and shared by all callers, so an edit to it would show everywhere.
  static const std::shared_ptr<Texture> white = Solid({255, 255, 255, 255});
  return white;
}

void Texture::SetImage(Image image) {
  image_ = image.Empty() ? Image(1, 1, {255, 255, 255, 255}) : std::move(image);
  ++version_;
}

}  // namespace gh

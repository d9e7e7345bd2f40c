// An RGBA8 picture in memory (rows top to bottom), with PNG writing and image-file
// decoding through stb. Off-screen renders and screenshots come back as one of these.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gh {

class Image {
 public:
  Image() = default;
  // A picture of `width` x `height` filled with one colour (black, opaque by default).
  Image(int width, int height, glm::u8vec4 fill = {0, 0, 0, 255});

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  // Row-major RGBA bytes, first row at the top.
  std::span<const std::uint8_t> Pixels() const { return pixels_; }
  std::span<std::uint8_t> Pixels() { return pixels_; }

  // (x, y) from the top-left corner; out-of-range reads give transparent black.
  glm::u8vec4 At(int x, int y) const;
  void Set(int x, int y, glm::u8vec4 colour);
  // Mirrors the rows (GL reads pictures bottom row first).
  void FlipVertically();

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// Writes `image` as a PNG file; false (with a log line) when it cannot be written.
bool WritePng(const std::string& path, const Image& image);
// Encodes `image` as PNG bytes in memory.
std::vector<std::uint8_t> EncodePng(const Image& image);
// Decodes a PNG/JPEG/TGA/BMP file or buffer to RGBA8; empty (with a log line) on failure.
std::optional<Image> ReadImageFile(const std::string& path);
std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes);

}  // namespace gh

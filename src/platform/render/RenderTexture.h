// An off-screen colour + depth target a camera can draw into instead of the screen;
// its pixels are read back through the Renderer (RGBA8).
#pragma once

#include <cstdint>
#include <memory>

namespace gh {

class RenderTexture {
 public:
  RenderTexture(int width, int height, int depthBits = 24);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int DepthBits() const { return depthBits_; }
  std::uint64_t Id() const { return id_; }

 private:
  int width_;
  int height_;
  int depthBits_;
  std::uint64_t id_;
};

}  // namespace gh

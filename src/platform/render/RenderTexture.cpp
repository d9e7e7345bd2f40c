/*
 * Clamps the requested size and depth to supported values and gives each constructed target its
 * own id from a counter.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <atomic>

namespace gh {

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(std::clamp(width, 1, 16384)),
      height_(std::clamp(height, 1, 16384)),
      depthBits_(depthBits <= 16 ? 16 : 24) {
  static std::atomic<std::uint64_t> next{1};
  id_ = next++;
}

}  // namespace gh

// A picture shown by an image: a resource path and, once someone has loaded it, the
// asset itself. The renderer resolves the path (and may fill `asset`) when it draws.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Resources.h"

namespace gh {

struct TextureRef {
  std::string path;              // resource path ("Cars_Picture/7"); empty: no picture
  std::shared_ptr<Asset> asset;  // the loaded texture asset, if any

  bool Empty() const { return path.empty() && !asset; }
  bool operator==(const TextureRef& o) const { return path == o.path && asset == o.asset; }
};

}  // namespace gh

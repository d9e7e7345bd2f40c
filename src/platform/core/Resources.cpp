/*
 * Finds assets by path and caches what it loads. A request goes to the cache first, then to a
 * matching loader, and to a JSON file under the data root only when no loader matches. The cache
 * holds one shared pointer per asset, and ReleaseUnusedAssets reads the reference count to tell
 * whether anyone else still uses it.
 */
#include "platform/core/Resources.h"

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

namespace gh {

void Resources::Register(std::string path, Loader loader) {
  exact_[std::move(path)] = std::move(loader);
}

void Resources::RegisterPrefix(std::string prefix, Loader loader) {
  prefixes_.emplace_back(std::move(prefix), std::move(loader));
}

const Resources::Loader* Resources::FindLoader(std::string_view path) const {
  if (auto it = exact_.find(path); it != exact_.end()) return &it->second;
  // Prefixes are tried in registration order, not by length: with "Cars" registered before
  // "Cars_Picture/", the path "Cars_Picture/7" goes to "Cars".
  for (const auto& [prefix, loader] : prefixes_)
    if (path.starts_with(prefix)) return &loader;
  return nullptr;
}

bool Resources::Exists(std::string_view path) const {
  if (IsLoaded(path) || FindLoader(path)) return true;
  return !dataRoot_.empty() &&
         std::filesystem::exists(std::filesystem::path(dataRoot_) / (std::string(path) + ".json"));
}

std::shared_ptr<Asset> Resources::LoadJsonFile(std::string_view path) const {
  if (dataRoot_.empty()) return nullptr;
  const auto file = std::filesystem::path(dataRoot_) / (std::string(path) + ".json");
  std::ifstream in(file);
  if (!in) return nullptr;
  nlohmann::json data = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (data.is_discarded()) {
    Log::Error("resource '", path, "': ", file.filename().string(), " is not valid JSON");
    return nullptr;
  }
  return std::make_shared<JsonAsset>(std::move(data));
}

std::shared_ptr<Asset> Resources::LoadAsset(std::string_view path) {
  if (auto it = loaded_.find(path); it != loaded_.end()) return it->second;
  std::shared_ptr<Asset> asset;
  if (const Loader* loader = FindLoader(path)) {
    asset = (*loader)(path);
  } else {
    asset = LoadJsonFile(path);
  }
  // A loader that returns null ends up here too, without a try at the JSON file. Failures are not
  // cached, so the next request tries again.
  if (!asset) {
    Log::Warning("resource not found: '", path, "'");
    return nullptr;
  }
  asset->path_ = std::string(path);
  loaded_.emplace(std::string(path), asset);
  return asset;
}

std::size_t Resources::ReleaseUnusedAssets() {
  std::size_t dropped = 0;
  // Assets may hold other assets, so repeat until nothing more goes.
  for (bool again = true; again;) {
    again = false;
    for (auto it = loaded_.begin(); it != loaded_.end();) {
      // A count of 1 is the cache's own pointer. If "z" holds "a", the first pass keeps "a" and
      // drops "z", and the second drops "a".
      if (it->second.use_count() == 1) {
        it = loaded_.erase(it);
        ++dropped;
        again = true;
      } else {
        ++it;
      }
    }
  }
  return dropped;
}

std::vector<std::string> Resources::LoadedPaths() const {
  std::vector<std::string> out;
  for (const auto& [path, asset] : loaded_) out.push_back(path);
  return out;
}

}  // namespace gh

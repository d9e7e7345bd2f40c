// Assets loaded by path ("All Vehicles", "Cars_Picture/7") with reference counts: the cache
// shares each loaded asset, and releasing unused assets drops those nothing else holds.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

class Object;
class Resources;

class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& Path() const { return path_; }

 private:
  friend class Resources;
  std::string path_;
};

// A spawnable object template: `build` fills a fresh root object (which is already named
// after the template) with children and components.
class Template : public Asset {
 public:
  using Builder = std::function<void(Object& root)>;
  Template(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}
  const std::string& Name() const { return name_; }
  void Build(Object& root) const {
    if (build_) build_(root);
  }

 private:
  std::string name_;
  Builder build_;
};

// Parsed JSON data (catalogues, maps) under content/data.
class JsonAsset : public Asset {
 public:
  explicit JsonAsset(nlohmann::json data) : data_(std::move(data)) {}
  const nlohmann::json& Data() const { return data_; }

 private:
  nlohmann::json data_;
};

class Resources {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(std::string_view path)>;

  // A loader for one exact path, or for every path that starts with a prefix.
  void Register(std::string path, Loader loader);
  void RegisterPrefix(std::string prefix, Loader loader);
  // A JSON file for `path` is looked up as <dataRoot>/<path>.json when no loader matches.
  void SetDataRoot(std::string dir) { dataRoot_ = std::move(dir); }
  const std::string& DataRoot() const { return dataRoot_; }

  bool Exists(std::string_view path) const;
  // Loads (or shares the loaded) asset; empty with a log line when the path is unknown.
  std::shared_ptr<Asset> LoadAsset(std::string_view path);
  template <typename T>
  std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(LoadAsset(path));
  }

  // Drops every loaded asset that only the cache holds; returns how many were dropped.
  std::size_t ReleaseUnusedAssets();
  std::size_t LoadedCount() const { return loaded_.size(); }
  bool IsLoaded(std::string_view path) const { return loaded_.find(path) != loaded_.end(); }
  std::vector<std::string> LoadedPaths() const;

 private:
  const Loader* FindLoader(std::string_view path) const;
  std::shared_ptr<Asset> LoadJsonFile(std::string_view path) const;

  std::map<std::string, Loader, std::less<>> exact_;
  std::vector<std::pair<std::string, Loader>> prefixes_;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> loaded_;
  std::string dataRoot_;
};

}  // namespace gh

// The player's profile as the engine holds it: the two stores it lives in and the
// catalogue loaded for this process. An engine service, registered at start after the
// two stores; any scene reaches it through its engine.
#pragma once

#include <memory>

namespace gh {

class AllVehicles;
class Engine;
class PlainPrefs;
class SecureFilePrefs;

class ProfileContext {
 public:
  explicit ProfileContext(Engine& engine);
  ProfileContext(const ProfileContext&) = delete;
  ProfileContext& operator=(const ProfileContext&) = delete;

  // The engine's context (required).
  static ProfileContext& Of(Engine& engine);

  Engine& GetEngine() const { return engine_; }

  // The engine's SecureFilePrefs, opened.
  SecureFilePrefs& Secure();
  // The engine's PlainPrefs.
  PlainPrefs& Plain();

  // The catalogue of this process, once loaded (see AllVehicles::Instance).
  const std::shared_ptr<AllVehicles>& Catalogue() const { return catalogue_; }
  void SetCatalogue(std::shared_ptr<AllVehicles> catalogue) { catalogue_ = std::move(catalogue); }

 private:
  Engine& engine_;
  std::shared_ptr<AllVehicles> catalogue_;
};

}  // namespace gh

// The player's profile as the engine holds it: the two stores it lives in and the
// catalogue loaded for this process. Any scene reaches it through its engine.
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
  ~ProfileContext();
  ProfileContext(const ProfileContext&) = delete;
  ProfileContext& operator=(const ProfileContext&) = delete;

  // The engine's context, made on first use.
  static ProfileContext& Of(Engine& engine);
  // The context of the engine that used the profile last and still exists, for reads
  // that have no engine at hand (the driver's class-level values); null when none.
  static ProfileContext* Current();

  Engine& GetEngine() const { return engine_; }

  // The app's SecureFilePrefs, opened. Without one (a bare test engine) a store in
  // memory only is set up, with one warning, so the game goes on.
  SecureFilePrefs& Secure();
  // The app's PlainPrefs; likewise a memory-only one when the app set none.
  PlainPrefs& Plain();

  // The catalogue of this process, once loaded (see AllVehicles::Instance).
  const std::shared_ptr<AllVehicles>& Catalogue() const { return catalogue_; }
  void SetCatalogue(std::shared_ptr<AllVehicles> catalogue) { catalogue_ = std::move(catalogue); }

 private:
  Engine& engine_;
  std::shared_ptr<AllVehicles> catalogue_;
};

}  // namespace gh

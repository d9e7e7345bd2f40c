/*
 * Connects an engine with its two preference stores and remembers which context was used last.
 * Secure and Plain look their store up on each call and register a memory-only one in the engine
 * if it has none, so later calls find that one.
 */
#include "profile/ProfileContext.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "profile/AllVehicles.h"

namespace gh {

namespace {
ProfileContext* current = nullptr;
}  // namespace

ProfileContext::ProfileContext(Engine& engine) : engine_(engine) {
  current = this;
}

ProfileContext::~ProfileContext() {
  // The test keeps an older context's destruction from clearing a newer one's entry.
  if (current == this) current = nullptr;
}

ProfileContext& ProfileContext::Of(Engine& engine) {
  ProfileContext& context = engine.Get<ProfileContext>();
  current = &context;
  return context;
}

ProfileContext* ProfileContext::Current() {
  return current;
}

SecureFilePrefs& ProfileContext::Secure() {
  SecureFilePrefs* store = engine_.Find<SecureFilePrefs>();
  if (!store) {
    Log::Warning("profile: no secure store was set up; keeping the profile in memory only");
    store = &engine_.Set(std::make_unique<SecureFilePrefs>(SecureFilePrefs::Options{}));
  }
  // Runs on each call, so Open has to tolerate being repeated.
  store->Open();
  return *store;
}

PlainPrefs& ProfileContext::Plain() {
  if (PlainPrefs* store = engine_.Find<PlainPrefs>()) return *store;
  Log::Warning("profile: no plain store was set up; keeping the settings in memory only");
  return engine_.Set(std::make_unique<PlainPrefs>(std::filesystem::path{}));
}

}  // namespace gh

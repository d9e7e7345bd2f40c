/*
 * Looks up the two stores through the engine on every call and keeps only a reference to the
 * engine, which must therefore outlive the context.
 */
#include "profile/ProfileContext.h"

#include "platform/core/Engine.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "profile/AllVehicles.h"

namespace gh {

ProfileContext::ProfileContext(Engine& engine) : engine_(engine) {}

ProfileContext& ProfileContext::Of(Engine& engine) {
  return engine.Require<ProfileContext>();
}

SecureFilePrefs& ProfileContext::Secure() {
  SecureFilePrefs& store = engine_.Require<SecureFilePrefs>();
  // Runs on every call, so no caller has to open the store first.
  store.Open();
  return store;
}

PlainPrefs& ProfileContext::Plain() {
  return engine_.Require<PlainPrefs>();
}

}  // namespace gh

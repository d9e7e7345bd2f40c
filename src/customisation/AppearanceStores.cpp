/*
 * Looks the store or flag up in the engine on each call and keeps nothing itself; Secure also
 * calls Open every time, so callers need no opening step.
 */
#include "customisation/AppearanceStores.h"

#include "platform/core/Engine.h"
#include "platform/core/RunMode.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"

namespace gh {

PlainPrefs& AppearanceStores::Plain(Engine& engine) {
  return engine.Require<PlainPrefs>();
}

SecureFilePrefs& AppearanceStores::Secure(Engine& engine) {
  SecureFilePrefs& store = engine.Require<SecureFilePrefs>();
  store.Open();
  return store;
}

bool AppearanceStores::IsOnlineGame(Engine& engine) {
  return engine.Require<RunMode>().isOnlineGame;
}

}  // namespace gh

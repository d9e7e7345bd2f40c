#include "customisation/AppearanceStores.h"

#include <filesystem>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"

#include "session/CareerPanel.h"

namespace gh {

PlainPrefs& AppearanceStores::Plain(Engine& engine) {
  if (PlainPrefs* store = engine.Find<PlainPrefs>()) return *store;
  Log::Warning("appearance: no plain store was set up; keeping car looks in memory only");
  return engine.Set(std::make_unique<PlainPrefs>(std::filesystem::path{}));
}

SecureFilePrefs& AppearanceStores::Secure(Engine& engine) {
  SecureFilePrefs* store = engine.Find<SecureFilePrefs>();
  if (!store) {
    Log::Warning("appearance: no secure store was set up; upgrade keys read as missing");
    store = &engine.Set(std::make_unique<SecureFilePrefs>(SecureFilePrefs::Options{}));
  }
  store->Open();
  return *store;
}

bool AppearanceStores::IsOnlineGame() {
  return CareerPanel::isOnlineGame;
}

}  // namespace gh

/*
 * Reads and writes the chosen region code through the engine's PlainPrefs, which is created on
 * demand when the engine has none.
 */
#include "multiplayer/StoredRegion.h"

#include <filesystem>
#include <memory>

#include "multiplayer/RegionTable.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlainPrefs.h"

namespace gh {
namespace {

// The engine takes ownership of the fallback store, so callers must not delete what they get.
PlainPrefs& Store(Engine& engine) {
  if (PlainPrefs* store = engine.Find<PlainPrefs>()) return *store;
  Log::Warning("multiplayer: no plain store was set up; the region is kept in memory only");
  return engine.Set(std::make_unique<PlainPrefs>(std::filesystem::path{}));
}

}  // namespace

std::string StoredRegion::Get(Engine& engine) {
  PlainPrefs& store = Store(engine);
  if (!store.HasKey(kKey)) return std::string(RegionTable::kDefaultCode);
  return store.GetString(kKey, RegionTable::kDefaultCode);
}

// The code is not checked here; RegionTable::ReadableName shows an unlisted one as "(Error!)".
void StoredRegion::Set(Engine& engine, std::string_view code) {
  Store(engine).SetString(kKey, code);
}

}  // namespace gh

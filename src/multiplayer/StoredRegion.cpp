/*
 * Reads and writes the chosen region code in the plain preferences, falling back to the default
 * code when the key is absent; codes are not checked against the region table.
 */
#include "multiplayer/StoredRegion.h"

#include "multiplayer/RegionTable.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PlainPrefs.h"

namespace gh {
namespace {

PlainPrefs& Store(Engine& engine) {
  return engine.Require<PlainPrefs>();
}

}  // namespace

std::string StoredRegion::Get(Engine& engine) {
  PlainPrefs& store = Store(engine);
  if (!store.HasKey(kKey)) return std::string(RegionTable::kDefaultCode);
  return store.GetString(kKey, RegionTable::kDefaultCode);
}

void StoredRegion::Set(Engine& engine, std::string_view code) {
  Store(engine).SetString(kKey, code);
}

}  // namespace gh

// The player's two stores kept in memory only, for a test's engine (the app's live on disk).
#pragma once

#include <filesystem>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"

namespace gh::test {

inline void AddMemoryStores(Engine& engine) {
  engine.Set(std::make_unique<PlainPrefs>(std::filesystem::path{}));
  engine.Set(std::make_unique<SecureFilePrefs>(SecureFilePrefs::Options{}));
}

}  // namespace gh::test

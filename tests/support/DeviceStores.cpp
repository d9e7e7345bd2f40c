/*
 * Puts a plain and a secure store on an engine, both backed by one folder or by no files.
 */
#include "support/DeviceStores.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"

namespace gh::test {

SecureFilePrefs& InstallStores(Engine& engine, const std::filesystem::path& dir) {
  // An empty `dir` is passed on unjoined, as joining it would name a file in the working folder.
  engine.Set(std::make_unique<PlainPrefs>(dir.empty() ? dir : dir / "prefs.sqlite"));
  SecureFilePrefs::Options options;
  if (!dir.empty()) {
    options.file = dir / "secure.dat";
    options.keyFile = dir / "secure.key";
  }
  return engine.Set(std::make_unique<SecureFilePrefs>(options));
}

}  // namespace gh::test

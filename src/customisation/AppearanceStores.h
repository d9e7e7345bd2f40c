// The stores and run switches the appearance components read: the engine's PlainPrefs
// and SecureFilePrefs, and whether the run is an online room (the engine's RunMode).
#pragma once

namespace gh {

class Engine;
class PlainPrefs;
class SecureFilePrefs;

class AppearanceStores {
 public:
  static PlainPrefs& Plain(Engine& engine);
  // Opened before it is handed out.
  static SecureFilePrefs& Secure(Engine& engine);
  static bool IsOnlineGame(Engine& engine);
};

}  // namespace gh

// The stores and process-wide switches the appearance components read: the app's
// PlainPrefs and SecureFilePrefs (a memory-only one, with one warning, on an engine that
// set none) and the career panel's online-game switch.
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
  // The career panel's `isOnlineGame`; false in a build without the career panel.
  static bool IsOnlineGame();
};

}  // namespace gh

// The game process: sets up the engine with the player's stores and the content, then
// runs either the window's frame loop or the automation driver.
#pragma once

#include <memory>
#include <optional>

#include "app/AppOptions.h"
#include "platform/prefs/DataFolderLock.h"

namespace gh {

class Engine;
class Window;
class WindowAttachment;

class App {
 public:
  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Exit code of a game whose data folder another game holds.
  static constexpr int kExitDataFolderInUse = 3;

  int Run();
  Engine& GetEngine() { return *engine_; }

 private:
  // False when another game holds the data folder (the reason is on standard error).
  bool SetUpStores();
  int RunDriven();
  int RunWindowed();
  bool OpenWindow(bool driven);  // a driven run's window is hidden
  void SetUpAds();               // the advertising service with the provider --ads names
  bool LoadFirstScene();

  AppOptions options_;
  std::optional<DataFolderLock> dataLock_;  // outlives the engine: its stores use the folder
  std::unique_ptr<Window> window_;          // outlives the engine: its GL backend draws into it
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<WindowAttachment> attachment_;  // goes before the engine and the window
};

}  // namespace gh

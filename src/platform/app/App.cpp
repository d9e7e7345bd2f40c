/*
 * Builds an engine from the options and starts the game on it. Run opens the preference stores,
 * then fetches Input and registers the content, all before a scene is loaded. Driven play then
 * loads scene 0 and hands control to the AutomationDriver, which reads standard input and writes
 * standard output, and whose result becomes the return value of Run.
 */
#include "platform/app/App.h"

#include <filesystem>
#include <iostream>

#include "content/Content.h"
#include "platform/app/AutomationDriver.h"
#include "platform/app/DriverCommands.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"

namespace gh {

App::App(AppOptions options) : options_(std::move(options)) {
  EngineOptions eo;
  eo.seed = options_.seed;
  // Platform and date replace the engine's own values only when the options carry them.
  if (options_.platform) eo.platform = *options_.platform;
  engine_ = std::make_unique<Engine>(eo);
  if (options_.date) engine_->GetTime().SetDate(*options_.date);
}

App::~App() = default;

void App::SetUpStores() {
  const std::filesystem::path dir = options_.ResolveDataDir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The error_code form reports failure here instead of throwing; startup goes on after the log
  // entry.
  if (ec) Log::Error("cannot create the data folder ", dir.string(), ": ", ec.message());
  engine_->Set(std::make_unique<PlainPrefs>((dir / "prefs.sqlite").string()));
  SecureFilePrefs::Options secure;
  secure.file = dir / "secure.dat";
  secure.keyFile = dir / "secure.key";
  secure.keyOverride = options_.secureKey;
  engine_->Set(std::make_unique<SecureFilePrefs>(secure)).Open();
}

int App::Run() {
  SetUpStores();
  engine_->Get<Input>();
  RegisterContent(*engine_);
  return options_.drive ? RunDriven() : RunWindowed();
}

int App::RunDriven() {
  engine_->LoadScene(0);
  engine_->Frame(options_.frameDt);  // the first scene runs one frame before any command
  AutomationDriver driver(*engine_, options_);
  RegisterUiCommands(driver);
  return driver.Run(std::cin, std::cout);
}

int App::RunWindowed() {
  std::cerr << "gearhouse: this build has no window yet; use --drive for headless play\n";
  return 1;
}

}  // namespace gh

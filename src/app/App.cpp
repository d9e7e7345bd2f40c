#include "app/App.h"

#include <chrono>
#include <filesystem>
#include <iostream>

#include "app/AutomationDriver.h"
#include "app/DriverCommands.h"
#include "content/Content.h"
#include "multiplayer/OnlineSetup.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/ui/UISystem.h"

namespace gh {

App::App(AppOptions options) : options_(std::move(options)) {
  EngineOptions eo;
  eo.seed = options_.seed;
  if (options_.platform) eo.platform = *options_.platform;
  engine_ = std::make_unique<Engine>(eo);
  if (options_.date) engine_->GetTime().SetDate(*options_.date);
}

App::~App() = default;

bool App::SetUpStores() {
  const std::filesystem::path dir = options_.ResolveDataDir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Log::Error("cannot create the data folder ", dir.string(), ": ", ec.message());
  // Two games on one folder would overwrite each other's flushes, so the second one stops
  // here, before it reads a store. A folder that cannot be locked at all (read-only, no
  // lock support) is not in use by anyone: the stores say what they can do with it.
  DataFolderLock::Result locked = DataFolderLock::Acquire(dir);
  if (locked.heldByOther) {
    std::cerr << "gearhouse: " << locked.error << "\n";
    return false;
  }
  if (!locked.lock) Log::Error(locked.error);
  dataLock_ = std::move(locked.lock);
  engine_->Set(std::make_unique<PlainPrefs>((dir / "prefs.sqlite").string()));
  SecureFilePrefs::Options secure;
  secure.file = dir / "secure.dat";
  secure.keyFile = dir / "secure.key";
  secure.keyOverride = options_.secureKey;
  engine_->Set(std::make_unique<SecureFilePrefs>(secure)).Open();
  return true;
}

int App::Run() {
  if (!SetUpStores()) return kExitDataFolderInUse;
  SetUpOnline(*engine_, options_.server);
  engine_->Get<Input>();
  RegisterContent(*engine_);
  return options_.drive ? RunDriven() : RunWindowed();
}

bool App::OpenWindow(bool hidden) {
  WindowSettings settings;
  settings.size = {options_.width, options_.height};
  settings.fullscreen = options_.fullscreen && !hidden;
  settings.hidden = hidden;
  std::string error;
  window_ = Window::Open(settings, error);
  if (!window_) {
    std::cerr << "gearhouse: cannot open a window: " << error << "\n"
              << "  (for headless play use --drive; under a server use xvfb-run)\n";
    return false;
  }
  engine_->Get<Renderer>().SetBackend(std::make_unique<GlRenderBackend>(*window_));
  UISystem& ui = engine_->Get<UISystem>();
  ui.SetScreenSize(glm::vec2(window_->DrawableSize()));
  window_->onResized = [&ui](glm::ivec2 drawable) {
    if (drawable.x > 0 && drawable.y > 0) ui.SetScreenSize(glm::vec2(drawable));
  };
  return true;
}

bool App::LoadFirstScene() {
  if (options_.scene.empty()) return engine_->LoadScene(0);
  if (engine_->LoadScene(options_.scene)) return true;
  std::cerr << "gearhouse: there is no scene '" << options_.scene << "'\n";
  return false;
}

int App::RunDriven() {
  if (options_.render && !OpenWindow(/*hidden=*/true)) return 1;
  if (!LoadFirstScene()) return 2;
  engine_->Frame(options_.frameDt);  // the first scene runs one frame before any command
  AutomationDriver driver(*engine_, options_);
  RegisterUiCommands(driver);
  RegisterVehicleCommands(driver);
  RegisterNetCommands(driver);
  RegisterRenderCommands(driver, {options_.width, options_.height});
  return driver.Run(std::cin, std::cout);
}

int App::RunWindowed() {
  if (!OpenWindow(/*hidden=*/false)) return 1;
  Engine& engine = *engine_;
  engine.Get<AudioSystem>().UseBackend(SdlAudioBackend::OpenOrNull());
  engine.SetURLOpener(Window::UrlOpener());
  Renderer& renderer = engine.Get<Renderer>();
  Window& window = *window_;
  // A phone pauses an app that goes to the background, and before it ends it.
  window.onPauseChanged = [&engine](bool paused) { engine.SetApplicationPaused(paused); };
  window.onQuit = [&engine] { engine.Quit(); };
  engine.Get<UISystem>().textInputChanged.AddListener(
      [&window](bool on) { window.SetTextInputActive(on); });
  if (!LoadFirstScene()) return 2;

  Input& input = engine.Get<Input>();
  auto last = std::chrono::steady_clock::now();
  while (window.PumpEvents(input) && !engine.QuitRequested()) {
    const auto now = std::chrono::steady_clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    renderer.SetDrawingPaused(window.Minimised());
    engine.Frame(dt);
  }
  return 0;
}

}  // namespace gh

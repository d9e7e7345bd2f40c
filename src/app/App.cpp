/*
 * Builds the game process around one Engine and runs it to an exit code. Run finds the content,
 * locks the data folder and opens the stores, then adds online play, services, content and ads
 * before it picks a mode: RunDriven answers commands from standard input, RunWindowed plays in
 * real time. Both load the first scene only after the window, if there is one, is open. Failures
 * return 1 for content or window, 2 for the scene and 3 for a data folder in use.
 */
#include "app/App.h"

#include <chrono>
#include <filesystem>
#include <iostream>

#include "app/AutomationDriver.h"
#include "app/DeviceSafeArea.h"
#include "app/DriverCommands.h"
#include "content/Content.h"
#include "content/GameServices.h"
#include "content/HouseAds.h"
#include "content/scenes/drive/LocationPictures.h"
#include "multiplayer/OnlineSetup.h"
#include "platform/ads/AdService.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/ads/ScriptedAdProvider.h"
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
#include "platform/render/WindowAttachment.h"
#include "platform/ui/UISystem.h"

namespace gh {

// A given date is put on the engine's clock before stores, services or content are added, so none
// of them sees the device's own date first.
App::App(AppOptions options) : options_(std::move(options)) {
  EngineOptions eo;
  eo.seed = options_.seed;
  if (options_.platform) eo.platform = *options_.platform;
  engine_ = std::make_unique<Engine>(eo);
  if (options_.date) engine_->GetTime().SetDate(*options_.date);
}

// Defaulted here and not in the header, where Engine, Window and WindowAttachment are only
// declared: unique_ptr needs the complete types to delete them.
App::~App() = default;

bool App::SetUpStores() {
  const std::filesystem::path dir = options_.ResolveDataDir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Not fatal by itself: the lock below is still tried, and only a folder held by another game
  // stops the start.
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
  // Moved into the member so that the lock lasts as long as the App; it stays empty when the
  // folder could not be locked.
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
  const ContentData data = FindContentData();
  if (!data.Found()) {
    std::cerr << "gearhouse: " << data.Error() << "\n";
    return 1;
  }
  if (!SetUpStores()) return kExitDataFolderInUse;
  SetUpOnline(*engine_, options_.server);
  AddGameServices(*engine_);
  RegisterContent(*engine_, data.root);
  engine_->Require<LocationPictures>().SetFolder(
      (std::filesystem::path(options_.ResolveDataDir()) / "pictures").string());
  SetUpAds();
  return options_.drive ? RunDriven() : RunWindowed();
}

void App::SetUpAds() {
  std::unique_ptr<AdProvider> provider;
  if (options_.AdsProvider() == "scripted") {
    provider = std::make_unique<ScriptedAdProvider>();
  } else {
    HouseAdSettings house;
    house.creatives = HouseAdCreatives(*engine_);
    // Each start opens on another showcase.
    house.firstCreative = static_cast<std::size_t>(engine_->GetRandom().Range(0, 1 << 16));
    provider = std::make_unique<HouseAdProvider>(*engine_, std::move(house));
  }
  engine_->Set(std::make_unique<AdService>(std::move(provider)));
}

bool App::OpenWindow(bool driven) {
  WindowSettings settings;
  settings.size = {options_.width, options_.height};
  settings.fullscreen = options_.fullscreen && !driven;
  settings.hidden = driven;
  std::string error;
  window_ = Window::Open(settings, error);
  if (!window_) {
    std::cerr << "gearhouse: cannot open a window: " << error << "\n"
              << "  (for headless play use --drive; under a server use xvfb-run)\n";
    return false;
  }
  UISystem& ui = engine_->Require<UISystem>();
  // Copied into the callback below, since this local is gone when a later resize calls it. ui may
  // be captured by reference because the attachment is destroyed before the engine that owns it.
  const RuntimePlatform platform = engine_->Platform();
  WindowAttachmentSettings attach;
  attach.driven = driven;
  // A phone's notch, corners and home bar stay free of interface.
  attach.resized = [&ui, platform](glm::ivec2 drawable) {
    const SafeInsets insets = DeviceSafeInsets(platform, glm::vec2(drawable));
    ui.SetSafeInsets(insets.bottomLeft, insets.topRight);
  };
  attachment_ = std::make_unique<WindowAttachment>(*engine_, *window_, std::move(attach));
  return true;
}

// With no --scene the game starts at build index 0. An unknown name is reported and ends the
// start; it does not fall back to index 0.
bool App::LoadFirstScene() {
  if (options_.scene.empty()) return engine_->LoadScene(0);
  if (engine_->LoadScene(options_.scene)) return true;
  std::cerr << "gearhouse: there is no scene '" << options_.scene << "'\n";
  return false;
}

int App::RunDriven() {
  if (options_.render && !OpenWindow(/*driven=*/true)) return 1;
  if (!LoadFirstScene()) return 2;
  engine_->Frame(options_.frameDt);  // the first scene runs one frame before any command
  AutomationDriver driver(*engine_, options_);
  RegisterUiCommands(driver);
  RegisterVehicleCommands(driver);
  RegisterNetCommands(driver);
  RegisterRenderCommands(driver, {options_.width, options_.height});
  RegisterAdsCommands(driver);
  return driver.Run(std::cin, std::cout);
}

int App::RunWindowed() {
  if (!OpenWindow(/*driven=*/false)) return 1;
  Engine& engine = *engine_;
  engine.Require<AudioSystem>().UseBackend(SdlAudioBackend::OpenOrNull());
  Renderer& renderer = engine.Require<Renderer>();
  Window& window = *window_;
  if (!LoadFirstScene()) return 2;

  Input& input = engine.Require<Input>();
  // Taken after the scene has loaded, so that the loading time is not part of the first frame's
  // dt.
  auto last = std::chrono::steady_clock::now();
  // Events are pumped before the quit request is tested, and both come before each frame. A
  // minimised window pauses the drawing, but the frames go on.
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

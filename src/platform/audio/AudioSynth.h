// The game's sounds, synthesised in code (deterministic: the same samples every run):
// interface clicks, pops and ticks, car-pass whooshes, a two-tone horn, a coin chime, a
// pitchable engine loop, a tyre screech loop, a crash thump and a confirm jingle.
#pragma once

#include <memory>
#include <span>
#include <string_view>

namespace gh {

class AudioClip;
class Resources;

class AudioSynth {
 public:
  // The engine loop is recorded at this engine speed: pitch = rpm / kEngineLoopRpm.
  static constexpr float kEngineLoopRpm = 3000.f;
  // Its fundamental (a four-stroke four-cylinder fires twice per turn) and loop length.
  static constexpr float kEngineLoopHz = kEngineLoopRpm / 60.f * 2.f;
  static constexpr float kHornLowHz = 405.f;
  static constexpr float kHornHighHz = 508.f;

  enum class WhooshSpeed { Low, Medium, High, UltraHigh };

  static std::shared_ptr<AudioClip> Click();
  static std::shared_ptr<AudioClip> Pop();
  static std::shared_ptr<AudioClip> SliderTick();
  static std::shared_ptr<AudioClip> UiConfirm();
  static std::shared_ptr<AudioClip> CoinChime();
  // Faster passes are louder and shorter.
  static std::shared_ptr<AudioClip> Whoosh(WhooshSpeed speed = WhooshSpeed::Medium);
  static std::shared_ptr<AudioClip> Horn();
  static std::shared_ptr<AudioClip> EngineLoop();   // seamless loop
  static std::shared_ptr<AudioClip> TyreScreech();  // seamless loop
  static std::shared_ptr<AudioClip> CrashThump();

  // Every resource path RegisterSynthClips serves ("Sounds/click", ...).
  static std::span<const std::string_view> Paths();
  // The clip for one of Paths(); null for any other path.
  static std::shared_ptr<AudioClip> ForPath(std::string_view path);
};

// Makes every synthesised clip loadable by its path, e.g. Load<AudioClip>("Sounds/horn").
void RegisterSynthClips(Resources& resources);

}  // namespace gh

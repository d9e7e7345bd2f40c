// A tree of mixer groups with named parameters in decibels that the game sets by name
// ("MasterVolume", "EngineVolume", a car's "volume"); -80 dB is silence, 0 dB unity.
// Groups are handed out as shared pointers that keep their mixer alive.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioMixerGroup.h"
#include "platform/core/Resources.h"

namespace gh {

class AudioMixer : public Asset, public std::enable_shared_from_this<AudioMixer> {
 public:
  static constexpr float kSilentDb = -80.f;
  static constexpr float kMaxDb = 20.f;

  // --- decibel arithmetic
  static float DecibelsToGain(float db);    // -80 dB and below: exactly 0
  static float GainToDecibels(float gain);  // 0 and below: -80 dB
  static float ClampDecibels(float db);     // into [-80, 20]; not-a-number reads as 0 dB

  // A mixer with only its "Master" group, exposed as "MasterVolume".
  static std::shared_ptr<AudioMixer> Create(std::string name);
  // The game's mixer: Master -> Music, SFX, UI, Vehicle -> Engine. Exposed: "MasterVolume",
  // "MusicVolume", "SFXVolume", "UIVolume", "EngineVolume", and the vehicle group as "volume".
  static std::shared_ptr<AudioMixer> CreateDefault();

  const std::string& Name() const { return name_; }

  // --- groups
  // Adds a group under `parent` (Master when empty); returns the existing one for a known
  // name, and null with a log line when the parent is unknown.
  std::shared_ptr<AudioMixerGroup> AddGroup(std::string_view name, std::string_view parent = {});
  std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name);
  std::shared_ptr<AudioMixerGroup> Master() { return FindGroup("Master"); }
  std::vector<std::string> GroupNames() const;

  // --- exposed parameters (the volume of a group, in dB)
  bool ExposeVolume(std::string parameter, std::string_view group);
  // False, with one log line per unknown name, when no such parameter is exposed.
  bool SetFloat(std::string_view parameter, float db);
  bool GetFloat(std::string_view parameter, float& db) const;
  std::optional<float> GetFloat(std::string_view parameter) const;
  // Back to the value the parameter had when it was exposed.
  bool ClearFloat(std::string_view parameter);
  std::vector<std::string> ParameterNames() const;

 private:
  struct Parameter {
    AudioMixerGroup* group;
    float defaultDb;
  };
  explicit AudioMixer(std::string name);
  AudioMixerGroup* FindRaw(std::string_view name) const;
  const Parameter* FindParameter(std::string_view parameter) const;
  std::shared_ptr<AudioMixerGroup> Share(AudioMixerGroup* group);

  std::string name_;
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;  // creation order; Master first
  std::map<std::string, Parameter, std::less<>> parameters_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace gh

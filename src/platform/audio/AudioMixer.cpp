/*
 * Keeps a list of groups whose parent pointers form a tree under Master, and a map from parameter
 * names to those groups. Groups and parameters can only refer to groups that already exist, so a
 * mixer is built from the top down. Setting, reading and clearing a parameter share one lookup,
 * which warns once per unknown name. The level itself lives in the group, so a change made
 * directly on the group is also seen through the parameter.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace gh {

// Twenty decibels are a factor of ten: -20 gives 0.1, 0 gives 1 and 20 gives 10, the highest
// result, since larger values are capped.
float AudioMixer::DecibelsToGain(float db) {
  if (std::isnan(db) || db <= kSilentDb) return 0.f;
  return std::pow(10.f, std::min(db, kMaxDb) / 20.f);
}

float AudioMixer::GainToDecibels(float gain) {
  // Written as a negation so that not-a-number is also taken as silence, and the logarithm sees
  // only positive gains.
  if (!(gain > 0.f)) return kSilentDb;
  return ClampDecibels(20.f * std::log10(gain));
}

float AudioMixer::ClampDecibels(float db) {
  if (std::isnan(db)) return 0.f;
  return std::clamp(db, kSilentDb, kMaxDb);
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
  // Master has to exist before anything else, as AddGroup uses it as the default parent.
  groups_.push_back(std::make_unique<AudioMixerGroup>(*this, "Master", nullptr));
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
  // The shared pointer must own the mixer before AddGroup or FindGroup is called, because Share
  // relies on shared_from_this.
  std::shared_ptr<AudioMixer> mixer(new AudioMixer(std::move(name)));
  mixer->ExposeVolume("MasterVolume", "Master");
  return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::CreateDefault() {
  auto mixer = Create("Game");
  for (const char* group : {"Music", "SFX", "UI", "Vehicle"}) mixer->AddGroup(group);
  // Vehicle must already have been added, or this call would find no parent.
  mixer->AddGroup("Engine", "Vehicle");
  for (const char* group : {"Music", "SFX", "UI", "Engine"})
    mixer->ExposeVolume(std::string(group) + "Volume", group);
  // The vehicle layer turns every car sound down by this name (interior view); it has no
  // second name, so nothing else moves it behind the vehicle layer's back.
  mixer->ExposeVolume("volume", "Vehicle");
  return mixer;
}

AudioMixerGroup* AudioMixer::FindRaw(std::string_view name) const {
  // The pointer found stays valid when groups are added later, since the list owns each group
  // through its own unique_ptr.
  for (const auto& g : groups_)
    if (g->Name() == name) return g.get();
  return nullptr;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::Share(AudioMixerGroup* group) {
  if (!group) return nullptr;
  // Shares ownership of the mixer: a source's group keeps the whole mixer alive.
  return std::shared_ptr<AudioMixerGroup>(shared_from_this(), group);
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string_view name,
                                                      std::string_view parent) {
  // For a known name the parent argument is ignored; the group is not moved.
  if (AudioMixerGroup* existing = FindRaw(name)) return Share(existing);
  AudioMixerGroup* above = FindRaw(parent.empty() ? std::string_view("Master") : parent);
  if (!above) {
    Log::Error("audio mixer '", name_, "': no group '", parent, "' to add '", name, "' under");
    return nullptr;
  }
  groups_.push_back(std::make_unique<AudioMixerGroup>(*this, std::string(name), above));
  return Share(groups_.back().get());
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) {
  return Share(FindRaw(name));
}

std::vector<std::string> AudioMixer::GroupNames() const {
  std::vector<std::string> names;
  for (const auto& g : groups_) names.push_back(g->Name());
  return names;
}

bool AudioMixer::ExposeVolume(std::string parameter, std::string_view group) {
  AudioMixerGroup* target = FindRaw(group);
  if (!target) {
    Log::Error("audio mixer '", name_, "': cannot expose '", parameter, "' of unknown group '",
               group, "'");
    return false;
  }
  // The group's present volume becomes the value ClearFloat returns to, so set the volume first if
  // another default is wanted. Exposing the same name again replaces both its group and its
  // default.
  parameters_[std::move(parameter)] = Parameter{target, target->VolumeDb()};
  return true;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view parameter) const {
  auto it = parameters_.find(parameter);
  if (it != parameters_.end()) return &it->second;
  // The insert succeeds only the first time a name is missed, which keeps a call made every frame
  // from filling the log.
  if (warned_.insert(std::string(parameter)).second)
    Log::Warning("audio mixer '", name_, "' has no exposed parameter '", parameter, "'");
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float db) {
  const Parameter* p = FindParameter(parameter);
  if (!p) return false;
  // Refused here because ClampDecibels would turn not-a-number into 0 dB, making a quiet group
  // jump to unity.
  if (std::isnan(db)) {
    Log::Warning("audio mixer '", name_, "': '", parameter, "' set to not-a-number; ignored");
    return false;
  }
  p->group->SetVolumeDb(db);
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& db) const {
  const Parameter* p = FindParameter(parameter);
  if (!p) return false;
  db = p->group->VolumeDb();
  return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view parameter) const {
  float db = 0.f;
  if (!GetFloat(parameter, db)) return std::nullopt;
  return db;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  const Parameter* p = FindParameter(parameter);
  if (!p) return false;
  p->group->SetVolumeDb(p->defaultDb);
  return true;
}

std::vector<std::string> AudioMixer::ParameterNames() const {
  std::vector<std::string> names;
  for (const auto& [name, p] : parameters_) names.push_back(name);
  return names;
}

}  // namespace gh

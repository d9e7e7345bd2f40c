/*
 * Plays clips by keeping a table of voices, each with a fractional read position in clip frames,
 * and summing them into one stereo block. Start adds a voice and returns its id; the other calls
 * look that id up and do nothing, or return a neutral value, once it is gone. Mix and Skip both
 * advance through Move, so looping and ending work the same with or without sound. A voice that
 * runs out is only marked ended and keeps its slot until Collect or Stop removes it.
 */
#include "platform/audio/SoftwareMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace gh {

namespace {

// Balance law: the centre plays at full gain on both sides, a hard pan silences one side.
float LeftGain(const VoiceParams& p) {
  // With gain 1 and pan 0.5 this gives 0.5, while RightGain gives min(1, 1.5) = 1.
  return p.gain * std::min(1.f, 1.f - p.pan);
}
float RightGain(const VoiceParams& p) {
  return p.gain * std::min(1.f, 1.f + p.pan);
}

}  // namespace

VoiceId SoftwareMixer::Start(std::shared_ptr<const AudioClip> clip, double startSeconds,
                             const VoiceParams& params) {
  // 0 means "no voice"; real ids count up from 1.
  if (!clip || clip->Empty()) return 0;
  // Ended voices still count towards the limit until they are collected.
  if (voices_.size() >= kMaxVoices) {
    if (!warnedFull_) Log::Warning("audio: all ", kMaxVoices, " voices busy; sounds are dropped");
    warnedFull_ = true;
    return 0;
  }
  Voice voice;
  // Ids only grow and erasing keeps the order, so appending leaves voices_ sorted, which the
  // binary search in Find depends on.
  voice.id = nextId_++;
  voice.params = params;
  const double last = static_cast<double>(clip->Frames() - 1);
  // The upper bound is the last frame, so a voice starts inside its clip: 2 s into a 44100-frame
  // clip at 44.1 kHz asks for frame 88200 and gets 44099.
  voice.position = std::clamp(startSeconds * clip->SampleRate(), 0.0, last);
  voice.clip = std::move(clip);
  voices_.push_back(std::move(voice));
  return voices_.back().id;
}

SoftwareMixer::Voice* SoftwareMixer::Find(VoiceId id) {
  auto it = std::lower_bound(voices_.begin(), voices_.end(), id,
                             [](const Voice& v, VoiceId key) { return v.id < key; });
  return (it != voices_.end() && it->id == id) ? &*it : nullptr;
}

const SoftwareMixer::Voice* SoftwareMixer::Find(VoiceId id) const {
  return const_cast<SoftwareMixer*>(this)->Find(id);
}

void SoftwareMixer::SetParams(VoiceId id, const VoiceParams& params) {
  if (Voice* v = Find(id)) v->params = params;
}

void SoftwareMixer::Stop(VoiceId id) {
  std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

bool SoftwareMixer::IsPlaying(VoiceId id) const {
  const Voice* v = Find(id);
  return v && !v->ended;
}

double SoftwareMixer::Position(VoiceId id) const {
  const Voice* v = Find(id);
  // For an ended voice this is the full clip length in seconds, because Move parks the position
  // there.
  return v ? v->position / v->clip->SampleRate() : 0.0;
}

void SoftwareMixer::Seek(VoiceId id, double seconds) {
  Voice* v = Find(id);
  // Seeking does not revive an ended voice, and a NaN must not reach the position, which later
  // becomes a sample index.
  if (!v || v->ended || !std::isfinite(seconds)) return;
  const double last = static_cast<double>(v->clip->Frames() - 1);
  v->position = std::clamp(seconds * v->clip->SampleRate(), 0.0, last);
}

// The pointer leads into voices_, so it is good only until a voice is added or removed.
const VoiceParams* SoftwareMixer::Params(VoiceId id) const {
  const Voice* v = Find(id);
  return (v && !v->ended) ? &v->params : nullptr;
}

void SoftwareMixer::Collect() {
  std::erase_if(voices_, [](const Voice& v) { return v.ended; });
}

void SoftwareMixer::Move(Voice& voice, double frames) {
  const double length = static_cast<double>(voice.clip->Frames());
  voice.position += frames;
  if (voice.position < length) return;
  if (voice.params.loop) {
    // The remainder keeps the overshoot, even over several lengths: position 250 in a 100-frame
    // clip becomes 50.
    voice.position = std::fmod(voice.position, length);
  } else {
    voice.position = length;
    voice.ended = true;
  }
}

void SoftwareMixer::Skip(double seconds) {
  // Written as a negation so that NaN is rejected too.
  if (!(seconds > 0.0)) return;
  for (Voice& v : voices_) {
    if (v.ended || v.params.paused) continue;
    // A negative pitch counts as 0: the voice stands still rather than running backwards.
    Move(v, seconds * v.clip->SampleRate() * std::max(0.f, v.params.pitch));
  }
}

void SoftwareMixer::Mix(std::span<float> stereo, int outputRate) {
  std::fill(stereo.begin(), stereo.end(), 0.f);
  if (outputRate <= 0) return;
  for (Voice& v : voices_)
    if (!v.ended && !v.params.paused) MixVoice(v, stereo, outputRate);
}

void SoftwareMixer::MixVoice(Voice& voice, std::span<float> stereo, int outputRate) {
  const AudioClip& clip = *voice.clip;
  const std::size_t length = clip.Frames();
  // Clip frames consumed per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output moves
  // 0.5 at a time.
  const double step =
      std::max(0.f, voice.params.pitch) * clip.SampleRate() / static_cast<double>(outputRate);
  const float targetLeft = LeftGain(voice.params);
  const float targetRight = RightGain(voice.params);
  if (!voice.mixedOnce) {
    voice.appliedLeft = targetLeft;
    voice.appliedRight = targetRight;
    voice.mixedOnce = true;
  }
  // Gains ramp across the block so per-frame volume changes do not click.
  const std::size_t frames = stereo.size() / 2;
  const float rampLeft = (targetLeft - voice.appliedLeft) / static_cast<float>(frames);
  const float rampRight = (targetRight - voice.appliedRight) / static_cast<float>(frames);
  float left = voice.appliedLeft;
  float right = voice.appliedRight;
  for (std::size_t i = 0; i < frames; ++i) {
    left += rampLeft;
    right += rampRight;
    // The whole part picks a frame and the fraction blends it with the next one: position 10.25 is
    // three quarters frame 10 and one quarter frame 11.
    const auto index = static_cast<std::size_t>(voice.position);
    const float frac = static_cast<float>(voice.position - static_cast<double>(index));
    // After the last frame a looping voice blends into frame 0, while a one-shot repeats the last
    // frame instead of reading past the end.
    const std::size_t next = index + 1 < length ? index + 1 : (voice.params.loop ? 0 : index);
    const float l0 = clip.Sample(index, 0), l1 = clip.Sample(next, 0);
    const float r0 = clip.Sample(index, 1), r1 = clip.Sample(next, 1);
    stereo[2 * i] += (l0 + (l1 - l0) * frac) * left;
    stereo[2 * i + 1] += (r0 + (r1 - r0) * frac) * right;
    Move(voice, step);
    // The rest of the block keeps what the other voices have added.
    if (voice.ended) break;
  }
  // Storing the exact targets keeps rounding in the ramp from building up over blocks.
  voice.appliedLeft = targetLeft;
  voice.appliedRight = targetRight;
}

}  // namespace gh

/*
 * Computes each sound sample by sample and wraps the finished buffer in an AudioClip. A generator
 * allocates a silent buffer, fills it from sines, seeded noise and filters under decay envelopes,
 * and sets the peak level as its last change before handing the samples to Make. One-shots are
 * brought to zero at the ends, while the engine and tyre loops skip that step because a dip at the
 * ends would be heard on every repeat. Noise and filter objects are local to a call, so generators
 * share no mutable state. One table of paths and generator functions feeds the path list, the
 * lookup and the registration.
 */
#include "platform/audio/AudioSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Resources.h"

namespace gh {

namespace {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

using Buffer = std::vector<float>;

// The length is cut down to whole samples. The loops rely on exact lengths: 0.5 s at 44100 Hz is
// 22050 samples, with nothing left over.
Buffer Silence(float seconds) {
  return Buffer(static_cast<std::size_t>(seconds * kRate), 0.f);
}
float At(std::size_t i) {
  return static_cast<float>(i) / kRate;
}

// A small fixed-seed generator: synthesis must not depend on the engine's random source.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  float Next() {  // -1..1
    // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same on every
    // platform.
    state_ = state_ * 1664525u + 1013904223u;
    // The low bits of such a generator repeat quickly, so the top 24 are used; a float holds them
    // exactly. They span 0 to 2^24 - 1, which becomes 0 to just under 2 and then -1 to just under
    // 1.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.f;
  }

 private:
  std::uint32_t state_;
};

// Band-pass (constant peak gain) whose centre may move between samples.
class BandPass {
 public:
  // Replaces only the coefficients and keeps the sample history, so the centre can move mid-sound
  // without restarting the filter. The clamp holds the centre between 20 Hz and 45% of the sample
  // rate, below the half-rate limit where the design breaks down. `q` must be above zero; larger
  // values give a narrower band.
  void Tune(float hz, float q) {
    const float w0 = kTwoPi * std::clamp(hz, 20.f, kRate * 0.45f) / kRate;
    const float alpha = std::sin(w0) / (2.f * q);
    const float a0 = 1.f + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2.f * std::cos(w0) / a0;
    a2_ = (1.f - alpha) / a0;
  }
  float Run(float x) {
    // There is no x1_ term because that coefficient is zero in this band-pass; x1_ is stored only
    // to become x2_ one sample later. Until Tune has run, the coefficients are zero and so is the
    // output.
    const float y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  float b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

class LowPass {
 public:
  // One-pole smoother: each output moves the fraction k_ of the way to the input. At 300 Hz and
  // 44100 samples per second k_ is about 0.042, so fast changes mostly average out.
  explicit LowPass(float hz) : k_(1.f - std::exp(-kTwoPi * hz / kRate)) {}
  float Run(float x) { return y_ += k_ * (x - y_); }

 private:
  float k_;
  float y_ = 0.f;
};

// Band-passed noise that loops without a seam: the filter runs over the loop once to
// settle, so the recorded pass starts in the state the loop ends in.
Buffer LoopedNoise(std::size_t frames, float hz, float q, std::uint32_t seed) {
  Noise noise(seed);
  Buffer raw(frames);
  for (float& s : raw) s = noise.Next();
  BandPass filter;
  filter.Tune(hz, q);
  for (float s : raw) filter.Run(s);
  Buffer out(frames);
  for (std::size_t i = 0; i < frames; ++i) out[i] = filter.Run(raw[i]);
  return out;
}

// Falls to about 37% after `tau` seconds. Times before the start give 0, since the exponential
// would otherwise exceed 1 there.
float Decay(float t, float tau) {
  return t < 0.f ? 0.f : std::exp(-t / tau);
}
float Attack(float t, float seconds) {
  return std::clamp(t / seconds, 0.f, 1.f);
}

// Has to come before Fade and Normalize: subtracting the mean afterwards would lift the faded ends
// off zero and shift the peak.
void RemoveDc(Buffer& b) {
  if (b.empty()) return;
  // Summed in double so that rounding does not build up over tens of thousands of small samples.
  double sum = 0;
  for (float s : b) sum += s;
  const float mean = static_cast<float>(sum / static_cast<double>(b.size()));
  for (float& s : b) s -= mean;
}

void Normalize(Buffer& b, float peak) {
  float max = 0.f;
  for (float s : b) max = std::max(max, std::abs(s));
  // A silent or empty buffer has no peak to scale from; returning here avoids a division by zero.
  if (max <= 0.f) return;
  for (float& s : b) s *= peak / max;
}

// A short fade at both ends so one-shots start and stop without a click.
void Fade(Buffer& b, float seconds) {
  // Capping at half the buffer keeps the two ramps from overlapping in very short sounds. With n =
  // 0 the loop does not run, so the division by n is not reached.
  const auto n = std::min(b.size() / 2, static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < n; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(n);
    b[i] *= g;
    b[b.size() - 1 - i] *= g;
  }
}

std::shared_ptr<AudioClip> Make(std::string name, Buffer samples) {
  return std::make_shared<AudioClip>(std::move(name), 1, std::move(samples));
}

// A struck tone: a few partials (frequency ratio, level, decay) started at `start`.
struct Partial {
  float ratio, level, tau;
};
// Adds to what the buffer already holds, so successive calls overlap as notes. Time is measured
// from `start`, which puts every partial at phase zero on the strike; the 3 ms attack softens the
// onset further.
void AddBell(Buffer& b, float start, float hz, std::span<const Partial> partials) {
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = At(i) - start;
    if (t < 0.f) continue;
    float v = 0.f;
    for (const Partial& p : partials)
      v += p.level * Decay(t, p.tau) * std::sin(kTwoPi * hz * p.ratio * t);
    b[i] += v * Attack(t, 0.003f);
  }
}

}  // namespace

std::shared_ptr<AudioClip> AudioSynth::Click() {
  Buffer b = Silence(0.03f);
  Noise noise(11);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = At(i);
    // The tone sets the pitch of the click, while the noise dies away almost three times as fast
    // and sharpens only its first instant.
    b[i] = 0.8f * Decay(t, 0.004f) * std::sin(kTwoPi * 1800.f * t) +
           0.5f * Decay(t, 0.0015f) * noise.Next();
  }
  RemoveDc(b);
  Fade(b, 0.002f);
  Normalize(b, 0.7f);
  return Make("click", std::move(b));
}

std::shared_ptr<AudioClip> AudioSynth::Pop() {
  Buffer b = Silence(0.12f);
  float phase = 0.f;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = At(i);
    // A bubble: the pitch jumps up quickly as the skin snaps.
    const float hz = 900.f - 650.f * std::exp(-t / 0.012f);
    // The phase is accumulated because the pitch changes: sin(2 pi * hz * t) would apply the
    // current pitch to all the time already passed. Here hz starts at 250, is about 661 after 12
    // ms and approaches 900.
    phase += kTwoPi * hz / kRate;
    b[i] = Attack(t, 0.002f) * Decay(t, 0.025f) * std::sin(phase);
  }
  Fade(b, 0.003f);
  Normalize(b, 0.75f);
  return Make("pop", std::move(b));
}

std::shared_ptr<AudioClip> AudioSynth::SliderTick() {
  Buffer b = Silence(0.012f);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = At(i);
    b[i] = Decay(t, 0.002f) * std::sin(kTwoPi * 4200.f * t);
  }
  Fade(b, 0.001f);
  Normalize(b, 0.35f);
  return Make("slider_tick", std::move(b));
}

std::shared_ptr<AudioClip> AudioSynth::UiConfirm() {
  Buffer b = Silence(0.32f);
  static constexpr std::array<Partial, 2> kTone{{{1.f, 1.f, 0.07f}, {2.f, 0.3f, 0.04f}}};
  AddBell(b, 0.f, 660.f, kTone);
  // The second note is a fifth higher (990 / 660 = 1.5) and enters while the first is still
  // ringing.
  AddBell(b, 0.09f, 990.f, kTone);
  Fade(b, 0.004f);
  Normalize(b, 0.6f);
  return Make("ui_confirm", std::move(b));
}

std::shared_ptr<AudioClip> AudioSynth::CoinChime() {
  Buffer b = Silence(0.6f);
  // Bar-like partial ratios give the metallic ring.
  static constexpr std::array<Partial, 3> kBell{
      {{1.f, 1.f, 0.18f}, {2.76f, 0.3f, 0.08f}, {5.4f, 0.1f, 0.05f}}};
  AddBell(b, 0.f, 987.77f, kBell);    // B5
  AddBell(b, 0.08f, 1318.5f, kBell);  // E6
  Fade(b, 0.005f);
  Normalize(b, 0.7f);
  return Make("coin", std::move(b));
}

std::shared_ptr<AudioClip> AudioSynth::Whoosh(WhooshSpeed speed) {
  struct Shape {
    const char* name;
    float seconds, level, topHz;
  };
  // Rows are indexed by the value of WhooshSpeed, so they must stay in the enum's order and a new
  // speed needs its own row.
  static constexpr std::array<Shape, 4> kShapes{{{"whoosh_low", 1.4f, 0.5f, 1600.f},
                                                 {"whoosh_med", 1.0f, 0.7f, 2200.f},
                                                 {"whoosh_high", 0.75f, 0.85f, 2800.f},
                                                 {"whoosh_ultra", 0.55f, 1.0f, 3400.f}}};
  const Shape& shape = kShapes[static_cast<std::size_t>(speed)];
  Buffer b = Silence(shape.seconds);
  // A different seed per speed keeps the four clips from being the same noise at different
  // lengths.
  Noise noise(23 + static_cast<std::uint32_t>(speed));
  BandPass band;
  LowPass body(300.f);
  const float peakAt = 0.45f;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float x = At(i) / shape.seconds;  // 0..1 through the pass
    // The band rises as the car closes in and falls as it leaves (a Doppler-like sweep).
    const float closeness = x < peakAt ? x / peakAt : (1.f - x) / (1.f - peakAt);
    // Retuning every 32 samples, about 0.7 ms, saves a sine and cosine per sample. It includes i =
    // 0, so the filter is tuned before its first Run. For the medium shape halfway to the peak,
    // closeness is 0.5 and the centre is 400 + 1800 * 0.25 = 850 Hz.
    if (i % 32 == 0) band.Tune(400.f + (shape.topHz - 400.f) * closeness * closeness, 1.2f);
    const float n = noise.Next();
    // Smoothstep: 0 at both ends, 0.5 at closeness 0.5, and flat at the peak, so the loudness
    // turns over without a corner.
    const float envelope = closeness * closeness * (3.f - 2.f * closeness);
    b[i] = envelope * (band.Run(n) + 0.6f * body.Run(n));
  }
  Fade(b, 0.01f);
  Normalize(b, 0.9f * shape.level);
  return Make(shape.name, std::move(b));
}

std::shared_ptr<AudioClip> AudioSynth::Horn() {
  Buffer b = Silence(0.9f);
  // Two buzzing diaphragms a major third apart, each a band-limited sawtooth shaped by
  // the trumpet's resonance near 2.5 kHz.
  for (const float hz : {kHornLowHz, kHornHighHz}) {
    // Stopping below 9 kHz keeps the harmonics well under half the sample rate, where they would
    // fold back as false tones. The 405 Hz note gets 22 harmonics and the 508 Hz note 17.
    for (int k = 1; hz * k < 9000.f; ++k) {
      const float f = hz * k;
      const float resonance = 1.f + 2.f * std::exp(-std::pow((f - 2500.f) / 900.f, 2.f));
      // Harmonic k at level 1/k makes a sawtooth; the resonance raises those near 2500 Hz up to
      // three times.
      const float level = resonance / static_cast<float>(k);
      for (std::size_t i = 0; i < b.size(); ++i) b[i] += level * std::sin(kTwoPi * f * At(i));
    }
  }
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = At(i);
    // Full level until 0.84 s, then a straight ramp to zero at 0.9 s. This takes the place of Fade
    // at the end, as the attack does at the start.
    const float release = std::clamp((0.9f - t) / 0.06f, 0.f, 1.f);
    b[i] *= Attack(t, 0.015f) * release;
  }
  Normalize(b, 0.7f);
  return Make("horn", std::move(b));
}

std::shared_ptr<AudioClip> AudioSynth::EngineLoop() {
  // Half a second: a whole number of periods of the firing frequency and of the half-order
  // rumble, so every harmonic loops seamlessly.
  Buffer b = Silence(0.5f);
  const std::size_t n = b.size();
  // The loop must hold an even number of these periods: 22050 / 441 = 50 strokes, so the strong
  // and weak strokes still alternate across the seam.
  const auto period = static_cast<std::size_t>(kRate / kEngineLoopHz);  // 441 samples
  Noise jitter(37);
  // Each firing is a damped ring of the exhaust; amplitudes vary per stroke (and the two
  // cylinder pairs differ), which puts energy into every multiple of the half order.
  for (std::size_t start = 0, stroke = 0; start < n; start += period, ++stroke) {
    const float level = (stroke % 2 ? 0.85f : 1.f) * (1.f + 0.1f * jitter.Next());
    // Each ring runs for three periods, 30 ms, and so overlaps the next strokes. By then its
    // slower part has decayed to about 0.0002, too little for the cut to be heard.
    for (std::size_t j = 0; j < 3 * period; ++j) {
      const float t = At(j);
      const float ring = Decay(t, 0.0035f) * std::sin(kTwoPi * 180.f * t) +
                         0.5f * Decay(t, 0.0012f) * std::sin(kTwoPi * 520.f * t);
      // The modulo wraps the tails of the last strokes to the start of the buffer, where they
      // would sound on the next repeat.
      b[(start + j) % n] += level * ring * Attack(t, 0.0004f);
    }
  }
  const Buffer hiss = LoopedNoise(n, 2000.f, 0.8f, 41);
  for (std::size_t i = 0; i < n; ++i) {
    const float t = At(i);
    b[i] += 0.25f * std::sin(kTwoPi * kEngineLoopHz * 0.5f * t) + 0.08f * hiss[i];
  }
  RemoveDc(b);
  Normalize(b, 0.8f);
  return Make("engine_loop", std::move(b));
}

std::shared_ptr<AudioClip> AudioSynth::TyreScreech() {
  // One second with a 7 Hz wobble: every component repeats a whole number of times.
  Buffer b = Silence(1.f);
  const Buffer rasp = LoopedNoise(b.size(), 2500.f, 3.f, 53);
  float phase = 0.f;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = At(i);
    // The wobble swings the pitch between 1067 and 1133 Hz and averages out over its seven cycles,
    // leaving 1100 whole cycles in the second.
    const float hz = 1100.f * (1.f + 0.03f * std::cos(kTwoPi * 7.f * t));
    phase += kTwoPi * hz / kRate;
    const float grip = 0.75f + 0.25f * std::sin(kTwoPi * 3.f * t);
    b[i] = grip * (std::sin(phase) + 0.4f * std::sin(2.f * phase)) + 1.5f * rasp[i];
  }
  Normalize(b, 0.6f);
  return Make("tyre_screech", std::move(b));
}

std::shared_ptr<AudioClip> AudioSynth::CrashThump() {
  Buffer b = Silence(0.7f);
  Noise noise(67);
  LowPass crunch(800.f);
  float phase = 0.f;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = At(i);
    // The thump drops from 80 Hz towards 45 Hz, which needs the accumulated phase below.
    const float hz = 45.f + 35.f * std::exp(-t / 0.05f);
    phase += kTwoPi * hz / kRate;
    b[i] = Decay(t, 0.12f) * std::sin(phase) + 1.5f * Decay(t, 0.05f) * crunch.Run(noise.Next());
  }
  // Rattling debris after the hit.
  BandPass metal;
  metal.Tune(3200.f, 4.f);
  for (const float at : {0.06f, 0.13f, 0.21f, 0.3f, 0.42f}) {
    // The start index is rounded down, so the first `t` can fall slightly below zero; Decay
    // returns 0 for it. Noise and filter carry on from one hit to the next, which makes the
    // rattles differ.
    for (std::size_t i = static_cast<std::size_t>(at * kRate); i < b.size(); ++i) {
      const float t = At(i) - at;
      // After 40 ms, five decay times, less than 1% of the hit is left.
      if (t > 0.04f) break;
      b[i] += 0.25f * Decay(t, 0.008f) * metal.Run(noise.Next());
    }
  }
  Fade(b, 0.004f);
  Normalize(b, 0.9f);
  return Make("crash", std::move(b));
}

namespace {

// `make` is a plain function pointer, so the table can be constexpr; lambdas fit as long as they
// capture nothing.
struct Entry {
  std::string_view path;
  std::shared_ptr<AudioClip> (*make)();
};

// The whoosh rows need lambdas because a function pointer drops default arguments. The plain
// "Sounds/whoosh" makes the same samples as "Sounds/whoosh_med", and its clip carries the name
// "whoosh_med".
constexpr std::array<Entry, 14> kEntries{{
    {"Sounds/click", &AudioSynth::Click},
    {"Sounds/pop", &AudioSynth::Pop},
    {"Sounds/slider_tick", &AudioSynth::SliderTick},
    {"Sounds/ui_confirm", &AudioSynth::UiConfirm},
    {"Sounds/coin", &AudioSynth::CoinChime},
    {"Sounds/whoosh", [] { return AudioSynth::Whoosh(); }},
    {"Sounds/whoosh_low", [] { return AudioSynth::Whoosh(AudioSynth::WhooshSpeed::Low); }},
    {"Sounds/whoosh_med", [] { return AudioSynth::Whoosh(AudioSynth::WhooshSpeed::Medium); }},
    {"Sounds/whoosh_high", [] { return AudioSynth::Whoosh(AudioSynth::WhooshSpeed::High); }},
    {"Sounds/whoosh_ultra", [] { return AudioSynth::Whoosh(AudioSynth::WhooshSpeed::UltraHigh); }},
    {"Sounds/horn", &AudioSynth::Horn},
    {"Sounds/engine_loop", &AudioSynth::EngineLoop},
    {"Sounds/tyre_screech", &AudioSynth::TyreScreech},
    {"Sounds/crash", &AudioSynth::CrashThump},
}};

// Derived from kEntries at compile time, so the two lists cannot drift apart. The array has static
// storage, which keeps the span returned by Paths valid for the whole run.
constexpr std::array<std::string_view, kEntries.size()> kPaths = [] {
  std::array<std::string_view, kEntries.size()> paths{};
  for (std::size_t i = 0; i < kEntries.size(); ++i) paths[i] = kEntries[i].path;
  return paths;
}();

}  // namespace

std::span<const std::string_view> AudioSynth::Paths() {
  return kPaths;
}

// Synthesises a new clip on every successful call; nothing is cached here.
std::shared_ptr<AudioClip> AudioSynth::ForPath(std::string_view path) {
  for (const Entry& e : kEntries)
    if (e.path == path) return e.make();
  return nullptr;
}

void RegisterSynthClips(Resources& resources) {
  // Only the function pointer is captured, so registering creates no samples; the work happens
  // when a loader is called. The loader ignores its path argument because the generator is already
  // fixed.
  for (const Entry& e : kEntries)
    resources.Register(std::string(e.path), [make = e.make](std::string_view) { return make(); });
}

}  // namespace gh

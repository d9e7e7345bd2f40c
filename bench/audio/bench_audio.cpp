// Costs of the audio layer: mixing one device buffer with many pitched voices (the audio
// thread's budget is the buffer's own duration, ~23 ms for 1024 frames), a frame of the
// audio system steering many 3D sources, and synthesising the clip set.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

// All voices are started before timing and share one looping clip, so they stay alive however many
// iterations run, and the loop times Mix alone.
void BM_MixBuffer(benchmark::State& state) {
  const auto voices = static_cast<int>(state.range(0));
  gh::SoftwareMixer mixer;
  const auto engine = gh::AudioSynth::EngineLoop();
  // Each voice gets its own pitch in steps of 0.05: voice 0 plays at 0.5, voice 10 at 1.0 and
  // voice 127 at 6.85.
  for (int i = 0; i < voices; ++i)
    mixer.Start(engine, 0.0, {.gain = 0.1f, .pitch = 0.5f + 0.05f * i, .pan = 0.f, .loop = true});
  // Two floats per frame, 2048 in all; at 44100 Hz the 1024 frames last about 23.2 ms, the time
  // one Mix call has to stay under.
  std::vector<float> buffer(1024 * 2);
  for (auto _ : state) {
    mixer.Mix(buffer, 44100);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * voices * 1024);  // voice-frames
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(16)->Arg(64)->Arg(128);

void BM_SystemFrame(benchmark::State& state) {
  gh::Log::SetLevel(gh::LogLevel::Warning);
  const auto sources = static_cast<int>(state.range(0));
  gh::Engine engine;
  engine.Add<gh::AudioSystem>();
  engine.AddScene("Traffic", [sources](gh::Scene& s) {
    s.CreateObject("Camera").AddComponent<gh::AudioListener>();
    const auto clip = gh::AudioSynth::EngineLoop();
    for (int i = 0; i < sources; ++i) {
      gh::Object& car = s.CreateObject("Car");
      // Seven columns 4 m apart, each car 6 m further along z than the one before: car 40 stands
      // at x = 20, z = 240, so the distances to the sources differ.
      car.GetTransform().SetPosition({static_cast<float>(i % 7) * 4.f, 0.f, i * 6.f});
      car.AddComponent<gh::AudioSource>(gh::AudioSourceSettings{
          .clip = clip, .loop = true, .playOnAwake = true, .spatialBlend = 1.f});
    }
  });
  engine.LoadScene(0);
  // No frame runs before the loop, so the first timed iteration also carries whatever the scene
  // does on its first frame.
  for (auto _ : state) engine.Frame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * sources);
}
BENCHMARK(BM_SystemFrame)->Arg(41)->Arg(120);

void BM_SynthesiseAllClips(benchmark::State& state) {
  // One iteration covers the whole clip set, so the reported time is for all paths together, not
  // per clip.
  for (auto _ : state)
    for (std::string_view path : gh::AudioSynth::Paths())
      benchmark::DoNotOptimize(gh::AudioSynth::ForPath(path));
}
BENCHMARK(BM_SynthesiseAllClips)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// A component that records its lifecycle calls into a shared journal, to prove their order.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace gh::test {

// The journal is held by reference and written to even from OnDestroy, so it must outlive the
// probe. Updates and fixed updates are counted in every case, but Update and LateUpdate enter the
// journal only when logUpdates is set, so that running frames does not bury the one-time calls.
class Probe : public Component {
  GH_COMPONENT(Probe)
 public:
  Probe(std::vector<std::string>& journal, std::string label)
      : journal_(journal), label_(std::move(label)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    if (logUpdates) Note("Update");
  }
  void LateUpdate() override {
    if (logUpdates) Note("LateUpdate");
  }
  void FixedUpdate() override { ++fixedUpdates; }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

  int updates = 0;
  int fixedUpdates = 0;
  bool logUpdates = false;

 private:
  // Label "a" and "Awake" give "a.Awake", the form the tests compare.
  void Note(const std::string& what) { journal_.push_back(label_ + "." + what); }
  std::vector<std::string>& journal_;
  std::string label_;
};

}  // namespace gh::test

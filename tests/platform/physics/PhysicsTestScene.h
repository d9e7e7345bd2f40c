// Shared set-up of the physics tests: an engine with one scene built by the test, a probe
// that records collision and trigger calls, and helpers to step whole seconds.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CollisionListener.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/Frames.h"

namespace gh::test {

class ContactProbe : public Component, public CollisionListener {
  GH_COMPONENT(ContactProbe)
 public:
  void OnCollisionEnter(const Collision& c) override {
    ++collisionEnter;
    last = c;
  }
  void OnCollisionStay(const Collision& c) override {
    ++collisionStay;
    last = c;
  }
  void OnCollisionExit(const Collision&) override { ++collisionExit; }
  void OnTriggerEnter(Collider& other) override {
    ++triggerEnter;
    lastOther = &other;
  }
  void OnTriggerStay(Collider& other) override {
    ++triggerStay;
    lastOther = &other;
  }
  void OnTriggerExit(Collider&) override { ++triggerExit; }

  int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
  int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
  Collision last;
  Collider* lastOther = nullptr;
};

class PhysicsScene {
 public:
  explicit PhysicsScene(std::function<void(Scene&)> build) {
    engine.AddScene("Physics", [build = std::move(build)](Scene& s) { build(s); });
    engine.LoadScene(0);
    engine.Frame(0.0);  // wakes everything; no fixed step yet
  }
  Scene& GetScene() { return *engine.ActiveScene(); }
  PhysicsWorld& World() { return GetScene().System<PhysicsWorld>(); }
  void Run(double seconds, double frame = 1.0 / 60.0) { RunFrames(engine, seconds, frame); }

  Engine engine;
};

// A static ground slab whose top face is at y = 0.
inline Object& MakeGround(Scene& s, float halfSize = 50.f) {
  Object& ground = s.CreateObject("Ground");
  ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
  ground.AddComponent<BoxCollider>(glm::vec3(2.f * halfSize, 1.f, 2.f * halfSize));
  return ground;
}

}  // namespace gh::test

/*
 * Runs a real Engine one Frame at a time and checks what reaches components and services, and in
 * which order. Probe components append each hook call to a shared journal of strings and count
 * their updates, so a test builds a scene, advances frames, changes something and compares the
 * journal or the counters. The first scene load builds at once, while destroying an object or
 * replacing a scene waits for a frame, which is why many checks come in pairs around a Frame call.
 * The later tests use the same frame loop for transforms, engine services and per-engine
 * instances, with engines of their own instead of the fixture's.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <functional>

#include "Probe.h"
#include "platform/core/Engine.h"

namespace gh::test {
namespace {

using ::testing::ElementsAre;

// In seconds. Sixty of these make one second of game time, which the fixed-step test relies on.
constexpr double kFrame = 1.0 / 60.0;

// Gives each test a fresh engine and an empty journal. Members are destroyed in reverse order of
// declaration, so the engine goes first.
class LifecycleTest : public ::testing::Test {
 protected:
  // The engine is new, so the scene added here gets index 0. With no scene active yet the load
  // builds it at once, and a test can look up its objects without running a frame first.
  void Load(SceneBuilder builder) {
    engine.AddScene("Test", std::move(builder));
    engine.LoadScene(0);
  }
  // Needs a Load before it, as it dereferences the active scene. Call it afresh rather than keep
  // the reference, since a later load can replace the scene.
  Scene& scene() { return *engine.ActiveScene(); }
  std::vector<std::string> journal;  // outlives the engine, whose unload still writes to it
  Engine engine;
};

TEST_F(LifecycleTest, SceneBuildWakesEverythingBeforeEnablingAndStartsBeforeFirstUpdate) {
  Load([&](Scene& s) {
    s.CreateObject("a").AddComponent<Probe>(journal, "a");
    s.CreateObject("b").AddComponent<Probe>(journal, "b");
  });
  // Both Awakes come before either OnEnable, so an OnEnable can count on the other objects of the
  // scene being awake. No Start appears yet because no frame has run.
  EXPECT_THAT(journal, ElementsAre("a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"));
  journal.clear();
  // Only a writes its updates to the journal. b is updated as well but leaves no entry, so the
  // list below has no b.Update.
  scene().Find("a")->GetComponent<Probe>()->logUpdates = true;
  engine.Frame(kFrame);
  EXPECT_THAT(journal, ElementsAre("a.Start", "b.Start", "a.Update", "a.LateUpdate"));
}

TEST_F(LifecycleTest, ObjectCreatedDuringFrameStartsNextFrame) {
  Load([](Scene&) {});
  engine.Frame(kFrame);
  // The object is added between two Frame calls. Its Awake and OnEnable run inside AddComponent,
  // while Start and the first Update wait for the next frame.
  Probe& p = scene().CreateObject("late").AddComponent<Probe>(journal, "late");
  EXPECT_THAT(journal, ElementsAre("late.Awake", "late.OnEnable"));
  EXPECT_EQ(p.updates, 0);
  engine.Frame(kFrame);
  EXPECT_EQ(p.updates, 1);
  // The update that follows Start shows only in the counter, because logUpdates was left off; so
  // Start is still the last entry.
  EXPECT_EQ(journal.back(), "late.Start");
}

TEST_F(LifecycleTest, SwitchingOffDisablesChildrenAndDefersAwakeOfInactive) {
  Load([&](Scene& s) {
    Object& parent = s.CreateObject("parent");
    Object& child = s.CreateObject("child", &parent);
    child.AddComponent<Probe>(journal, "child");
    Object& hidden = s.CreateObject("hidden");
    // Switched off before the component is added, so that the Probe's Awake has to wait for the
    // first activation.
    hidden.SetActive(false);
    hidden.AddComponent<Probe>(journal, "hidden");
  });
  engine.Frame(kFrame);
  journal.clear();
  Object& parent = *scene().Find("parent");
  // The parent carries no component of its own. The child's own switch is not touched; it becomes
  // inactive only through its parent.
  parent.SetActive(false);
  EXPECT_FALSE(scene().Find("child")->ActiveInHierarchy());
  // The count is remembered rather than written as a number, since only its standing still during
  // the next frame matters.
  const int before = scene().Find("child")->GetComponent<Probe>()->updates;
  engine.Frame(kFrame);
  EXPECT_EQ(scene().Find("child")->GetComponent<Probe>()->updates, before);
  parent.SetActive(true);
  scene().Find("hidden")->SetActive(true);
  // The child gets no second Awake when it comes back, only OnEnable. The hidden object gets its
  // put-off Awake and then OnEnable inside SetActive(true), without a frame in between.
  EXPECT_THAT(journal,
              ElementsAre("child.OnDisable", "child.OnEnable", "hidden.Awake", "hidden.OnEnable"));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndEmptiesReferences) {
  Load([&](Scene& s) { s.CreateObject("victim").AddComponent<Probe>(journal, "v"); });
  Object* victim = scene().Find("victim");
  // One reference to the object and one to its component, because both must become empty. The raw
  // pointer is not used again once the frame has ended.
  Ref<Object> ref(victim);
  Ref<Probe> probe(victim->GetComponent<Probe>());
  scene().Destroy(*victim);
  EXPECT_TRUE(ref);  // still there until the frame ends
  engine.Frame(kFrame);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(probe);
  EXPECT_EQ(scene().Find("victim"), nullptr);
  // Only the tail is compared, as the journal still holds the entries from waking and starting.
  // OnDisable must come before OnDestroy.
  EXPECT_THAT(std::vector<std::string>(journal.end() - 2, journal.end()),
              ElementsAre("v.OnDisable", "v.OnDestroy"));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
  Load([&](Scene& s) { s.CreateObject("p").AddComponent<Probe>(journal, "p"); });
  Probe& p = *scene().Find("p")->GetComponent<Probe>();
  // 60 frames of 1/60 s add up to 1 s, and 1 s / 0.02 s gives 50 fixed steps, fewer than the
  // frames drawn.
  for (int i = 0; i < 60; ++i) engine.Frame(kFrame);
  EXPECT_EQ(p.fixedUpdates, 50);  // one second of 0.02 s steps
  // With a scale of 0 no scaled time builds up, so no further fixed step falls due. Update still
  // runs once a frame: 60 + 60 = 120.
  engine.GetTime().SetTimeScale(0.f);
  for (int i = 0; i < 60; ++i) engine.Frame(kFrame);
  EXPECT_EQ(p.fixedUpdates, 50);
  EXPECT_EQ(p.updates, 120);  // frames go on
}

TEST_F(LifecycleTest, SceneReplacementUnloadsOldObjectsAndKeepsPersistentOnes) {
  engine.AddScene("One", [&](Scene& s) {
    s.CreateObject("old").AddComponent<Probe>(journal, "old");
    Object& keep = s.CreateObject("keeper");
    keep.AddComponent<Probe>(journal, "keeper");
    keep.DontDestroyOnLoad();
  });
  engine.AddScene("Two", [&](Scene& s) { s.CreateObject("new"); });
  engine.LoadScene("One");
  engine.Frame(kFrame);
  // Taken while scene One is still active, so that its emptying later proves the unload destroyed
  // the object.
  Ref<Object> old(engine.ActiveScene()->Find("old"));
  // DontDestroyOnLoad has moved the keeper to the persistent scene, so it is looked up there and
  // not in the active one.
  Ref<Probe> kept(engine.PersistentScene().Find("keeper")->GetComponent<Probe>());
  ASSERT_TRUE(kept);
  kept->updates = 40;  // state of its own, which the load must leave alone
  // The result tells only that the name is known and the load accepted; the switch itself comes
  // with the next frame.
  ASSERT_TRUE(engine.LoadScene("Two"));
  EXPECT_EQ(engine.ActiveScene()->Name(), "One");  // replaced at the start of the next frame
  engine.Frame(kFrame);
  EXPECT_EQ(engine.ActiveScene()->Name(), "Two");
  EXPECT_FALSE(old);
  // The kept object is the same one, its state carried over and still updated; it woke
  // and started once and was never switched off by the load.
  ASSERT_TRUE(kept);
  // Compares addresses: a copy with the same name would fail here.
  EXPECT_EQ(engine.PersistentScene().Find("keeper"), &kept->GetObject());
  // 40 was set by hand and one frame has run since, so one update gives 41. A Probe made anew
  // would have lost the 40.
  EXPECT_EQ(kept->updates, 41);
  // The journal also holds the entries of the old object, so the keeper's are picked out by their
  // prefix, in their order.
  std::vector<std::string> keeperCalls;
  for (const std::string& call : journal)
    if (call.starts_with("keeper.")) keeperCalls.push_back(call);
  EXPECT_THAT(keeperCalls, ElementsAre("keeper.Awake", "keeper.OnEnable", "keeper.Start"));
  // An unknown name and an index past the two registered scenes are both refused with false.
  EXPECT_FALSE(engine.LoadScene("Missing"));
  EXPECT_FALSE(engine.LoadScene(9));
}

// Runs a callback from its Update; the other hooks are the base's.
class OnUpdate : public Component {
  GH_COMPONENT(OnUpdate)
 public:
  // An empty std::function throws when called, so a component without a callback must skip it.
  void Update() override {
    if (run) run();
  }
  // Can be replaced between frames. The callbacks set below refer to locals of the test, so no
  // frame may run after the test body ends.
  std::function<void()> run;
};

// A component an earlier one switches back on in its Update is updated in that same pass,
// one it switches off is not; components with nothing to do per frame sit between them.
TEST_F(LifecycleTest, SwitchingOnOrOffDuringUpdateTakesEffectLaterInThatPass) {
  // Creation order matters here: the switch comes first and the target last, so the switch's
  // Update has run before the target's turn in the pass.
  Load([&](Scene& s) {
    s.CreateObject("switch").AddComponent<OnUpdate>();
    // These have no callback, so their Update does nothing; they only take up places between the
    // switch and the target.
    for (int i = 0; i < 3; ++i) s.CreateObject("quiet").AddComponent<OnUpdate>();
    s.CreateObject("target").AddComponent<Probe>(journal, "target");
  });
  Object& target = *scene().Find("target");
  Probe& probe = *target.GetComponent<Probe>();
  OnUpdate& toggle = *scene().Find("switch")->GetComponent<OnUpdate>();
  engine.Frame(kFrame);
  ASSERT_EQ(probe.updates, 1);
  target.SetActive(false);
  engine.Frame(kFrame);
  EXPECT_EQ(probe.updates, 1);
  // The count goes from 1 to 2 in the very frame that switches the target on. In the next frame
  // the callback runs again on an active target, which changes nothing: one update, 3.
  toggle.run = [&] { target.SetActive(true); };
  engine.Frame(kFrame);
  EXPECT_EQ(probe.updates, 2);
  engine.Frame(kFrame);
  EXPECT_EQ(probe.updates, 3);
  // The target is active when the frame begins but is switched off before its turn, so the count
  // stays at 3.
  toggle.run = [&] { target.SetActive(false); };
  engine.Frame(kFrame);
  EXPECT_EQ(probe.updates, 3);
}

TEST_F(LifecycleTest, AppPauseReachesComponents) {
  Load([&](Scene& s) { s.CreateObject("p").AddComponent<Probe>(journal, "p"); });
  engine.Frame(kFrame);
  journal.clear();
  engine.SetApplicationPaused(true);
  // Repeating the state already set reaches no component, hence a single p.Pause in the journal.
  engine.SetApplicationPaused(true);
  engine.SetApplicationPaused(false);
  EXPECT_THAT(journal, ElementsAre("p.Pause", "p.Resume"));
}

TEST(PathLookup, MatchesLastSegmentWithAncestorsInOrder) {
  Engine engine;
  engine.AddScene("S", [](Scene& s) {
    Object& a = s.CreateObject("GameFinish");
    Object& panel = s.CreateObject("Panel", &a);
    s.CreateObject("ScoreText", &panel).SetActive(false);
    s.CreateObject("ScoreText");  // a root with the same name comes later in order
  });
  engine.LoadScene(0);
  Scene& s = *engine.ActiveScene();
  // Panel lies between the two names and the path leaves it out: a path names ancestors in order
  // but may skip levels.
  ASSERT_NE(s.Find("GameFinish/ScoreText"), nullptr);
  EXPECT_EQ(s.Find("GameFinish/ScoreText")->Parent()->Name(), "Panel");
  EXPECT_EQ(s.Find("ScoreText")->Parent()->Name(), "Panel");  // inactive objects are found
  EXPECT_EQ(s.Find("Panel/GameFinish/ScoreText"), nullptr);   // order matters
  EXPECT_EQ(s.Find("Nope"), nullptr);
}

TEST(TransformTest, WorldValuesFollowParent) {
  Engine engine;
  engine.AddScene("S", [](Scene&) {});
  engine.LoadScene(0);
  Scene& s = *engine.ActiveScene();
  Object& parent = s.CreateObject("parent");
  Object& child = s.CreateObject("child", &parent);
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetEulerAngles({0, 90, 0});
  // The parent's turn of 90 degrees about Y takes local +Z to world +X. The child's (0, 0, 1)
  // becomes (1, 0, 0), and with the parent at x = 10 it stands at (11, 0, 0).
  child.GetTransform().SetLocalPosition({0, 0, 1});
  const glm::vec3 p = child.GetTransform().Position();
  EXPECT_NEAR(p.x, 11.f, 1e-4);
  EXPECT_NEAR(p.z, 0.f, 1e-4);
  child.GetTransform().SetParent(nullptr);  // keeps its world position
  // Without a parent, local and world values are the same, so the kept world x of 11 now shows as
  // the local one.
  EXPECT_NEAR(child.GetTransform().LocalPosition().x, 11.f, 1e-4);
  // A detached object joins the roots at the end of the list.
  EXPECT_EQ(s.Roots().back(), &child);
}

// World values are cached: whatever moves an ancestor (any setter, a reparenting) must show
// in every descendant's world pose after it was read once.
TEST(TransformTest, CachedWorldPoseFollowsEveryChangeAbove) {
  Engine engine;
  engine.AddScene("S", [](Scene&) {});
  engine.LoadScene(0);
  Scene& s = *engine.ActiveScene();
  Transform& top = s.CreateObject("top").GetTransform();
  Transform& mid = s.CreateObject("mid", &top.GetObject()).GetTransform();
  Transform& leaf = s.CreateObject("leaf", &mid.GetObject()).GetTransform();
  Transform& other = s.CreateObject("other").GetTransform();
  // The offsets are not zero, so that a turn or a scale higher up really moves the leaf. With the
  // leaf on its parent's origin, some changes would not show.
  mid.SetLocalPosition({0, 0, 2});
  leaf.SetLocalPosition({1, 0, 0});
  other.SetPosition({0, 5, 0});
  // The chain's matrices multiplied afresh: what the cache must agree with.
  auto expected = [&](const Transform& t) {
    // Starts from the object's own matrix and multiplies each ancestor's on the left, for the leaf
    // top * mid * leaf. It uses local matrices alone, so a stale world value cannot slip into the
    // expected result.
    glm::mat4 m = t.LocalMatrix();
    for (const Transform* p = t.Parent(); p; p = p->Parent()) m = p->LocalMatrix() * m;
    return m;
  };
  // Compares four readings of the leaf with the fresh matrix; step names the change in a failure
  // message.
  auto check = [&](const char* step) {
    const glm::mat4 m = expected(leaf);
    const glm::vec3 p = leaf.Position();
    EXPECT_NEAR(glm::distance(p, glm::vec3(m[3])), 0.f, 1e-4f) << step;
    // A point off the origin also shows errors in rotation and scale, which the position alone
    // would miss.
    EXPECT_NEAR(glm::distance(leaf.TransformPoint({0, 1, 0}), glm::vec3(m * glm::vec4(0, 1, 0, 1))),
                0.f, 1e-4f)
        << step;
    EXPECT_NEAR(glm::distance(leaf.InverseTransformPoint(p), glm::vec3(0.f)), 0.f, 1e-4f) << step;
    // The third column is the local Z axis in world space. It is normalized because the scale step
    // makes it longer than 1, while Forward has unit length.
    EXPECT_NEAR(glm::distance(leaf.Forward(), glm::normalize(glm::vec3(m[2]))), 0.f, 1e-4f) << step;
  };
  // The steps build on each other and run in this order. The first reparenting leaves the local
  // values alone, so the world pose jumps to the new parent; the second uses the default and keeps
  // the world pose. The last step fixes the leaf at the place checked after the loop.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"position",
       [&] {
         top.SetPosition({10, 0, 0});
       }},
      {"local position",
       [&] {
         top.SetLocalPosition({-3, 2, 0});
       }},
      {"translate",
       [&] {
         top.Translate({0, 0, 4});
       }},
      {"rotation",
       [&] {
         top.SetEulerAngles({0, 90, 0});
       }},
      {"local rotation", [&] { mid.SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(1, 0, 0))); }},
      {"rotate",
       [&] {
         top.Rotate({0, 30, 0});
       }},
      {"look at",
       [&] {
         mid.LookAt({50, 0, 50});
       }},
      {"scale",
       [&] {
         top.SetLocalScale({2, 2, 2});
       }},
      {"reparent", [&] { mid.SetParent(&other, false); }},
      {"reparent keeping world", [&] { mid.SetParent(&top); }},
      {"world position under a parent",
       [&] {
         leaf.SetPosition({7, 7, 7});
       }},
  };
  check("start");
  for (const auto& [name, change] : changes) {
    leaf.Position();  // read first, so a stale cache would show
    change();
    check(name);
  }
  EXPECT_NEAR(glm::distance(leaf.Position(), glm::vec3(7, 7, 7)), 0.f, 1e-4f);
  // other was a parent for a while, and nothing done to its child may have moved it.
  EXPECT_NEAR(glm::distance(other.Position(), glm::vec3(0, 5, 0)), 0.f, 1e-6f);
}

}  // namespace
}  // namespace gh::test

namespace gh::test {
namespace {

// Counts at the end of the frame, so a service added at the frame's beginning can still take part
// in that frame.
struct Late : EngineService {
  int frames = 0;
  void EndFrame() override { ++frames; }
};
struct Spawner : EngineService {
  explicit Spawner(Engine& e) : engine(e) {}
  void BeginFrame() override {  // grows the service list mid-frame
    // BeginFrame runs every frame; without this check a second Late would be added in the second
    // frame.
    if (!engine.Find<Late>()) engine.Add<Late>();
  }
  Engine& engine;
};

TEST(EngineServiceTest, AServiceAddedByAHookJoinsTheSameFrame) {
  Engine engine;
  engine.AddScene("S", [](Scene&) {});
  engine.LoadScene(0);
  engine.Add<Spawner>();  // the only service: adding one mid-frame reallocates the list
  engine.Frame(1.0 / 60.0);
  engine.Frame(1.0 / 60.0);
  // Late is added in the first BeginFrame and gets the EndFrame of both frames. Had it joined one
  // frame later, the count would be 1.
  EXPECT_EQ(engine.Require<Late>().frames, 2);
}

struct Unregistered {};

TEST(EngineServiceTest, RequiringAServiceNoOneRegisteredStopsWithItsName) {
  Engine engine;
  EXPECT_EQ(engine.Find<Unregistered>(), nullptr);  // nothing is made on demand
  // The death test runs the call in a child process and matches what it prints to the error
  // stream, so the test program itself goes on.
  EXPECT_DEATH(engine.Require<Unregistered>(), "Unregistered is required but was not registered");
}

struct Counter : EngineService {
  int frames = 0;
  void BeginFrame() override { ++frames; }
};

TEST(EngineServiceTest, AddMakesTheServiceFromTheEngineOrItsArguments) {
  Engine engine;
  // Spawner's constructor needs an Engine and none is passed, so Add hands over the engine itself.
  // Counter below takes no arguments and is made without one.
  const Spawner& spawner = engine.Add<Spawner>();
  EXPECT_EQ(&spawner.engine, &engine);
  Counter& counter = engine.Add<Counter>();
  engine.AddScene("S", [](Scene&) {});
  engine.LoadScene(0);
  engine.Frame(1.0 / 60.0);
  // The frame let Spawner add another service, yet the reference from Add still names the same
  // object: growing the list does not move the services.
  EXPECT_EQ(&engine.Require<Counter>(), &counter);
  EXPECT_EQ(counter.frames, 1);
}

class Single : public Component {
  GH_COMPONENT(Single)
 public:
  // Each new Single takes the place of the one before it, which is how the latest becomes the
  // instance.
  void Awake() override { GetEngine().SetInstance(this); }
};

// A class's `Instance` is the latest one of its own engine, and empties when destroyed.
TEST(EngineInstanceTest, EachEngineAnswersItsOwnLatestInstance) {
  Engine first, second;
  for (Engine* e : {&first, &second}) {
    e->AddScene("S", [](Scene&) {});
    e->LoadScene(0);
  }
  EXPECT_EQ(first.Instance<Single>(), nullptr);
  Object& a = first.ActiveScene()->CreateObject("A");
  // The scene is already active, so AddComponent runs Awake at once and the instance is set
  // without a frame.
  Single& one = a.AddComponent<Single>();
  EXPECT_EQ(first.Instance<Single>(), &one);
  EXPECT_EQ(second.Instance<Single>(), nullptr);  // another engine does not see it
  Single& latest = first.ActiveScene()->CreateObject("B").AddComponent<Single>();
  EXPECT_EQ(first.Instance<Single>(), &latest);
  first.ActiveScene()->Destroy(latest.GetObject());
  first.Frame(kFrame);
  EXPECT_EQ(first.Instance<Single>(), nullptr);  // not handed back to the older one
}

}  // namespace
}  // namespace gh::test

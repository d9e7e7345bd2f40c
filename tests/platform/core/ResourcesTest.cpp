/*
 * Checks asset loading and release, calls and fields bound by name, events and calendar dates. In
 * the resource tests, loaders registered under a path make templates on demand, spawning builds
 * objects from them, and an asset stays loaded while something still holds it. In the registry
 * tests, a component lists its methods and fields once in Reflect, and events or readers then
 * reach them through the names given there.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gh::test {
namespace {

// Has no content; it only stands for an asset that can be loaded and released.
class Heavy : public Asset {};

TEST(ResourcesTest, ReplacingASpawnAndReleasingInTheSameFrameKeepsOnlyTheNewOne) {
  Engine engine;
  Resources& res = engine.GetResources();
  for (const char* name : {"CarA", "CarB"}) {
    // name is captured by value because the loop variable changes on the next pass; the literal it
    // points to lives on.
    res.Register(std::string("Cars/") + name, [&res, name](std::string_view) {
      auto mesh = res.LoadAsset(std::string("Meshes/") + name);  // a template holds its parts
      // The mesh is held twice: by the template through this callback, and by each spawned root
      // through HoldAsset. It can go only when both have let go.
      return std::make_shared<Template>(name, [mesh](Object& root) { root.HoldAsset(mesh); });
    });
    res.Register(std::string("Meshes/") + name,
                 [](std::string_view) { return std::make_shared<Heavy>(); });
  }
  engine.AddScene("S", [](Scene&) {});
  engine.LoadScene(0);
  Scene& s = *engine.ActiveScene();

  Object* a = s.Instantiate("Cars/CarA");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Name(), "CarA");  // a spawn bears its template's name exactly
  // The template and its mesh, one each.
  EXPECT_EQ(res.LoadedCount(), 2u);

  s.Destroy(*a);
  Object* b = s.Instantiate("Cars/CarB");
  ASSERT_NE(b, nullptr);
  // No frame has run since Destroy, so the old car is only marked. An object waiting to be
  // destroyed must not keep its template and mesh loaded.
  res.ReleaseUnusedAssets();
  EXPECT_FALSE(res.IsLoaded("Cars/CarA"));
  EXPECT_FALSE(res.IsLoaded("Meshes/CarA"));
  EXPECT_TRUE(res.IsLoaded("Cars/CarB"));
  EXPECT_EQ(res.LoadedCount(), 2u);
}

TEST(ResourcesTest, UnknownPathsLogAndGiveNothing) {
  Engine engine;
  engine.AddScene("S", [](Scene&) {});
  engine.LoadScene(0);
  // The log is shared by the whole program, so the test compares with the count before rather than
  // expecting a fixed number.
  const std::size_t before = Log::Count(LogLevel::Warning, "Nowhere");
  EXPECT_EQ(engine.GetResources().LoadAsset("Nowhere"), nullptr);
  EXPECT_EQ(engine.ActiveScene()->Instantiate("Nowhere"), nullptr);
  EXPECT_GT(Log::Count(LogLevel::Warning, "Nowhere"), before);
  EXPECT_EQ(engine.GetResources().LoadedCount(), 0u);
}

class Bound : public Component {
  GH_COMPONENT(Bound)
 public:
  int calls = 0;
  int last = -1;
  int CarIndex = 4;
  std::string label = "GT";
  void OnNext() { ++calls; }
  void OnSocial(int which) { last = which; }
  const std::string& Label() const { return label; }
  float Half() const { return CarIndex * 0.5f; }
  // The names given here are the keys for lookup and need not match the member: "Label" reads
  // through the accessor, and "Half" is computed on each read.
  static void Reflect(TypeBuilder<Bound>& t) {
    t.Method("OnNext", &Bound::OnNext)
        .Method("OnSocial", &Bound::OnSocial)
        .Field("CarIndex", &Bound::CarIndex)
        .Field("Label", &Bound::Label)
        .Field("Half", &Bound::Half);
  }
};

TEST(TypeRegistryTest, PersistentCallsResolveBoundOperationsByName) {
  Engine engine;
  engine.AddScene("S", [](Scene& s) { s.CreateObject("target").AddComponent<Bound>(); });
  engine.LoadScene(0);
  Bound* b = engine.ActiveScene()->Find("target")->GetComponent<Bound>();
  ActionEvent click;
  click.AddPersistent(b, "OnNext");
  click.AddPersistent(b, "OnSocial", 3);
  // A name that was never bound must not stop the calls and listeners after it.
  click.AddPersistent(b, "Missing");
  int runtime = 0;
  click.AddListener([&] { ++runtime; });
  click.Raise();
  EXPECT_EQ(b->calls, 1);
  EXPECT_EQ(b->last, 3);
  EXPECT_EQ(runtime, 1);
  const TypeInfo* info = TypeRegistry::Global().Find("Bound");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->fields.at("CarIndex")(b), 4);
  engine.ActiveScene()->Destroy(b->GetObject());
  engine.Frame(0.016);
  click.Raise();  // the target is gone: nothing happens
  // The listener belongs to no object, so it still runs on the second Raise.
  EXPECT_EQ(runtime, 2);
}

TEST(TypeRegistryTest, FieldsReadMembersAndAccessorsAndAreNullWithoutAnInstance) {
  Engine engine;
  engine.AddScene("S", [](Scene& s) { s.CreateObject("target").AddComponent<Bound>(); });
  engine.LoadScene(0);
  Bound* b = engine.ActiveScene()->Find("target")->GetComponent<Bound>();
  b->CarIndex = 7;
  b->label = "Rally";
  // Ensure gives the type's entry without depending on another test having registered it first.
  const TypeInfo& info = TypeRegistry::Global().Ensure<Bound>();
  EXPECT_EQ(info.fields.at("CarIndex")(b), 7);
  EXPECT_EQ(info.fields.at("Label")(b), "Rally");
  // 7 * 0.5 = 3.5: the accessor runs at the time of reading and sees the changed CarIndex.
  EXPECT_EQ(info.fields.at("Half")(b), 3.5);
  for (const char* name : {"CarIndex", "Label", "Half"})
    EXPECT_TRUE(info.fields.at(name)(nullptr).is_null()) << name;
}

TEST(EventTest, ListenersRemovedDuringRaiseAreNotCalled) {
  Event<int> e;
  int a = 0, b = 0;
  // Declared before the first listener, which captures it by reference; the real id is filled in
  // once the second listener exists.
  ListenerId idB = 0;
  e.AddListener([&](int v) {
    a += v;
    e.RemoveListener(idB);
  });
  idB = e.AddListener([&](int v) { b += v; });
  // The first listener removes the second before its turn, so b stays 0. On the next Raise the id
  // is already gone and removing it again does nothing: a = 2 + 3 = 5.
  e.Raise(2);
  e.Raise(3);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(e.ListenerCount(), 1u);
}

TEST(LocalDateTest, ParsesAndCountsDays) {
  const auto d = LocalDate::Parse("2026-12-23");
  ASSERT_TRUE(d);
  // 31 December is day 365 of 2026, and the 23rd is 8 days earlier: 357.
  EXPECT_EQ(d->DayOfYear(), 357);
  EXPECT_EQ(d->DayOfWeek(), 3);  // a Wednesday
  // 23 + 9 = 32, one past the end of December, so both month and year roll over.
  EXPECT_EQ(LocalDate::FromDays(d->DaysSinceEpoch() + 9).ToString(), "2027-01-01");
  // In turn: a day the month does not have, a month past 12, missing zeros, an empty string, and a
  // letter in place of a digit.
  for (const char* bad : {"2026-02-30", "2026-13-01", "26-1-1", "", "2026-12-2x"})
    EXPECT_FALSE(LocalDate::Parse(bad)) << bad;
}

}  // namespace
}  // namespace gh::test

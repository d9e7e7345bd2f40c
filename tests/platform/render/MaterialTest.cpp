/*
 * Covers materials on their own and as slots of a mesh renderer. The first tests set named
 * parameters, render queues and clones directly. The fixture then loads a scene with two cars that
 * share one body and one glass material, and checks that asking one renderer for an instance
 * leaves the other car and the shared material untouched.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "support/TestServices.h"

namespace gh {
namespace {

TEST(Material, NamedParametersAndDefaults) {
  Material m;
  EXPECT_EQ(m.GetColor("_Color"), glm::vec4(1.f));
  EXPECT_FLOAT_EQ(m.GetFloat("_Metallic"), 0.f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.5f);
  EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
  EXPECT_TRUE(m.HasProperty("_Glossiness"));
  EXPECT_FALSE(m.HasProperty("_Unknown"));

  // Only growth of the version is checked, not its step, so several setters may raise it by any
  // amount.
  const auto before = m.Version();
  m.SetColor("_Color", {1, 0, 0, 0.5f});
  m.SetFloat("_Metallic", 0.7f);
  m.SetFloat("_Glossiness", 0.9f);
  // A name without a default is stored as well, and HasProperty reports it from then on.
  m.SetFloat("_Custom", 3.f);
  auto tex = Texture::Checker();
  m.SetTexture("_MainTex", tex);
  EXPECT_GT(m.Version(), before);
  EXPECT_EQ(m.Color(), glm::vec4(1, 0, 0, 0.5f));
  EXPECT_FLOAT_EQ(m.Metallic(), 0.7f);
  EXPECT_FLOAT_EQ(m.Glossiness(), 0.9f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Custom"), 3.f);
  EXPECT_TRUE(m.HasProperty("_Custom"));
  EXPECT_EQ(m.MainTexture(), tex.get());
  m.SetTexture("_MainTex", nullptr);  // a vinyl that is not found clears the texture
  EXPECT_EQ(m.MainTexture(), nullptr);
}

TEST(Material, QueueFollowsTheShaderUnlessSet) {
  Material glass(ShaderKind::Transparent);
  EXPECT_EQ(glass.GetRenderQueue(), RenderQueue::kTransparent);
  EXPECT_TRUE(glass.IsTransparent());
  Material paint;
  EXPECT_FALSE(paint.IsTransparent());
  // An explicit queue outranks the shader kind: this material is still the default kind, yet at
  // 3100 it counts as transparent.
  paint.SetRenderQueue(3100);
  EXPECT_TRUE(paint.IsTransparent());
  // A queue of -1 drops the override, so the queue comes from the shader again.
  paint.SetRenderQueue(-1);
  EXPECT_EQ(paint.GetRenderQueue(), RenderQueue::kGeometry);
}

TEST(Material, CloneIsIndependent) {
  auto a = std::make_shared<Material>(ShaderKind::Standard, "Paint");
  a->SetColor("_Color", {0, 0, 1, 1});
  auto b = a->Clone();
  EXPECT_NE(a->Id(), b->Id());
  EXPECT_EQ(b->Name(), "Paint (Instance)");
  EXPECT_EQ(b->Color(), glm::vec4(0, 0, 1, 1));
  // Changing the clone after the copy shows that the two hold separate parameters, not just
  // separate ids.
  b->SetColor("_Color", {1, 1, 0, 1});
  EXPECT_EQ(a->Color(), glm::vec4(0, 0, 1, 1));
}

class MeshRendererMaterials : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback fills shared, glass and renderers when LoadScene runs it, so the tests may use
    // them only after SetUp has loaded the scene.
    engine.AddScene("Test", [this](Scene& s) {
      shared = std::make_shared<Material>(ShaderKind::Standard, "Body");
      glass = std::make_shared<Material>(ShaderKind::Transparent, "Glass");
      auto mesh = std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1}));
      for (const char* name : {"CarA", "CarB"}) {
        auto& r = s.CreateObject(name).AddComponent<MeshRenderer>(mesh, shared);
        // Slot 0 came from the constructor; writing slot 1 adds the second slot.
        r.SetSharedMaterial(1, glass);
        renderers.push_back(&r);
      }
    });
    engine.LoadScene(0);
  }
  test::EngineWith<QualitySettings, Renderer> engine;
  std::shared_ptr<Material> shared, glass;
  // Plain pointers that own nothing, in creation order: index 0 is CarA and index 1 is CarB.
  std::vector<MeshRenderer*> renderers;
};

TEST_F(MeshRendererMaterials, InstanceChangesOneCarOnly) {
  MeshRenderer& a = *renderers[0];
  MeshRenderer& b = *renderers[1];
  // The first request clones the shared material and puts the clone into this renderer's slot, so
  // SharedMaterial(0) on this car returns the clone afterwards.
  auto instance = a.MaterialInstance(0);
  ASSERT_NE(instance, nullptr);
  EXPECT_NE(instance, shared);
  EXPECT_TRUE(a.IsInstance(0));
  EXPECT_FALSE(a.IsInstance(1));
  instance->SetColor("_Color", {1, 0, 0, 1});
  EXPECT_EQ(a.SharedMaterial(0)->Color(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(b.SharedMaterial(0), shared);
  EXPECT_EQ(shared->Color(), glm::vec4(1.f));
  // Reads the slots through the registered field by its name, which yields JSON, so the instance
  // has to be visible there too.
  const nlohmann::json seen =
      TypeRegistry::Global().Find("MeshRenderer")->fields.at("materials")(&a);
  EXPECT_EQ(seen[0]["color"], nlohmann::json::array({1.f, 0.f, 0.f, 1.f}));
  EXPECT_EQ(seen[0]["name"], "Body (Instance)");
  EXPECT_EQ(seen[1]["name"], "Glass");
  // Asking again returns the same instance instead of cloning again.
  EXPECT_EQ(a.MaterialInstance(0), instance);
  // Assigning a shared material ends the instance.
  a.SetSharedMaterial(0, shared);
  EXPECT_FALSE(a.IsInstance(0));
  EXPECT_EQ(a.SharedMaterial(0), shared);
}

TEST_F(MeshRendererMaterials, MissingSlotsGiveNoMaterial) {
  MeshRenderer& a = *renderers[0];
  EXPECT_EQ(a.MaterialCount(), 2u);
  EXPECT_EQ(a.SharedMaterial(5), nullptr);
  EXPECT_EQ(a.MaterialInstance(5), nullptr);
  // Writing past the end grows the list even for a null material: two slots become four, and slot
  // 2, which nobody set, stays empty.
  a.SetSharedMaterial(3, nullptr);
  EXPECT_EQ(a.MaterialCount(), 4u);
  // An empty slot has nothing to clone, so the request gives null just as a slot out of range
  // does.
  EXPECT_EQ(a.MaterialInstance(3), nullptr);
  EXPECT_EQ(a.MaterialInstance(2), nullptr);
}

}  // namespace
}  // namespace gh

/*
 * Checks what the renderer decides to draw, without a graphics device. The fixture loads a scene
 * with one main camera and places cubes in front of it; View then returns the lists of items,
 * lights and environment for that camera, and the tests compare them after each change. Frame
 * callbacks and read-back pictures are checked too, with black standing for the picture. The last
 * test uses its own engine to check that screen projection and picking rays agree.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/TweenService.h"
#include "platform/ui/UISystem.h"
#include "support/TestServices.h"

namespace gh {
namespace {

// A camera at the origin looking down +Z, and helpers to place cubes in front of it.
class HeadlessRenderer : public ::testing::Test {
 protected:
  // The camera keeps its default position at the origin, which the distances in the tests rely on.
  // Scene and camera are set by the callback during LoadScene.
  void SetUp() override {
    engine.AddScene("Test", [this](Scene& s) {
      auto& cam = s.CreateObject("Main Camera");
      cam.SetTag("MainCamera");
      camera = &cam.AddComponent<Camera>();
      scene = &s;
    });
    engine.LoadScene(0);
    cube = std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1}));
  }
  MeshRenderer& AddCube(const char* name, glm::vec3 at, std::shared_ptr<Material> m) {
    auto& o = scene->CreateObject(name);
    o.GetTransform().SetPosition(at);
    return o.AddComponent<MeshRenderer>(cube, std::move(m));
  }
  // Describes the view afresh on each call, so a change to the scene shows in the next call
  // without running a frame.
  RenderView View() { return engine.Require<Renderer>().DescribeView(*camera, {1280, 720}); }

  test::EngineWith<Input, TweenService, AlertDialog, UISystem, QualitySettings, Renderer> engine;
  Scene* scene = nullptr;
  Camera* camera = nullptr;
  std::shared_ptr<Mesh> cube;
};

TEST_F(HeadlessRenderer, AfterRenderRunsEveryFrameAndPicturesAreBlack) {
  int rendered = 0;
  // The listener captures the local counter by reference, so frames may run only while this test's
  // scope is alive.
  camera->afterRender.AddListener([&](Camera& c) {
    EXPECT_EQ(&c, camera);
    ++rendered;
  });
  // No one set up a renderer: the camera's own made sure there is one.
  engine.Frame(0.02);
  engine.Frame(0.02);
  EXPECT_EQ(rendered, 2);

  // A camera pointed at an off-screen target still reports, and its picture reads back.
  camera->SetTargetTexture(std::make_shared<RenderTexture>(1000, 500, 16));
  engine.Frame(0.02);
  EXPECT_EQ(rendered, 3);
  const Image shot = engine.Require<Renderer>().ReadPixels(*camera->TargetTexture());
  EXPECT_EQ(shot.Width(), 1000);
  EXPECT_EQ(shot.Height(), 500);
  // Without a device the picture still has its full size and is filled with opaque black.
  EXPECT_EQ(shot.At(500, 250), glm::u8vec4(0, 0, 0, 255));

  const Image frame = engine.Require<Renderer>().RenderToImage(nullptr, 320, 200);
  EXPECT_EQ(frame.Width(), 320);
  EXPECT_EQ(frame.Height(), 200);
  // Pictures taken between frames are not frames: no callbacks.
  engine.Require<Renderer>().RenderFrameToImage(64, 64);
  EXPECT_EQ(rendered, 3);
  // A switched-off camera does not render; switched on again it does.
  camera->GetObject().SetActive(false);
  engine.Frame(0.02);
  EXPECT_EQ(rendered, 3);
  camera->GetObject().SetActive(true);
  engine.Frame(0.02);
  EXPECT_EQ(rendered, 4);
  EXPECT_TRUE(engine.Require<Renderer>().Headless());
}

TEST_F(HeadlessRenderer, MainCameraPrefersTheTagThenTheFirstEnabled) {
  auto& other = scene->CreateObject("Other").AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(engine), camera);
  // Switching off the component is enough to lose the role, tag or not; the untagged camera then
  // takes over as the first enabled one.
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::Main(engine), &other);
  // Deactivating the object counts like disabling its camera, and with no camera left the result
  // is null.
  other.GetObject().SetActive(false);
  EXPECT_EQ(Camera::Main(engine), nullptr);
}

TEST_F(HeadlessRenderer, CullsByFrustumFarClipAndLayer) {
  auto paint = std::make_shared<Material>();
  AddCube("Ahead", {0, 0, 5}, paint);
  AddCube("Behind", {0, 0, -5}, paint);
  AddCube("Far", {0, 0, 300}, paint);
  // Layer 5 is still inside the camera's default mask, so this cube is drawn until the mask is
  // changed below.
  AddCube("Hidden layer", {0, 0, 6}, paint).GetObject().SetLayer(5);
  AddCube("Disabled", {0, 0, 7}, paint).SetEnabled(false);
  camera->SetFarClip(200.f);
  EXPECT_EQ(View().opaque.size(), 2u);  // Ahead, Hidden layer
  // Clears bit 5 alone, which leaves every other layer visible; only Ahead remains.
  camera->SetCullingMask(~(1u << 5));
  EXPECT_EQ(View().opaque.size(), 1u);
  // The far plane now lies behind the cube at 300, so it joins Ahead. The cube on layer 5 stays
  // masked out.
  camera->SetFarClip(500.f);  // what a free drive without traffic does
  EXPECT_EQ(View().opaque.size(), 2u);
  // The driver reads it by name.
  const TypeInfo* info = TypeRegistry::Global().Find("Camera");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->fields.at("farClipPlane")(camera), 500.f);
}

TEST_F(HeadlessRenderer, FarMeshStandsInFromItsDistanceToTheNearestPoint) {
  auto coarse = std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1}));
  MeshRenderer& near = AddCube("Near", {0, 0, 40}, std::make_shared<Material>());
  near.SetFarMesh(coarse, 50.f);
  EXPECT_EQ(View().opaque.at(0).mesh, cube.get());
  near.GetTransform().SetPosition({0, 0, 50.4f});  // centre past 50, nearest face not
  EXPECT_EQ(View().opaque.at(0).mesh, cube.get());
  near.GetTransform().SetPosition({0, 0, 51.f});
  EXPECT_EQ(View().opaque.at(0).mesh, coarse.get());
  // A coarser one still from 200 m; one given nearer than the last counts from the last.
  auto coarsest = std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1}));
  near.AddFarMesh(coarsest, 200.f);
  EXPECT_EQ(View().opaque.at(0).mesh, coarse.get());
  near.GetTransform().SetPosition({0, 0, 201.f});
  EXPECT_EQ(View().opaque.at(0).mesh, coarsest.get());
  auto odd = std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1}));
  near.AddFarMesh(odd, 10.f);
  EXPECT_EQ(near.MeshAt(199.f), coarse.get());
  EXPECT_EQ(near.MeshAt(201.f), odd.get());
  // Setting a null far mesh clears the whole list, including the levels added later: at 201 the
  // near mesh is drawn again.
  near.SetFarMesh(nullptr, 50.f);
  EXPECT_EQ(View().opaque.at(0).mesh, cube.get());
  EXPECT_EQ(near.FarMesh(), nullptr);
}

TEST_F(HeadlessRenderer, ShadowStandInGoesWithTheNearMeshOnly) {
  auto caster = std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1}));
  auto coarse = std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1}));
  MeshRenderer& r = AddCube("Car", {0, 0, 10}, std::make_shared<Material>());
  // A null shadow mesh means no separate caster was chosen for the item.
  EXPECT_EQ(View().opaque.at(0).shadowMesh, nullptr);
  r.SetShadowMesh(caster);
  // The shadow mesh and the far mesh are set independently; which of them is used depends on the
  // distance at the time of the view.
  r.SetFarMesh(coarse, 50.f);
  EXPECT_EQ(View().opaque.at(0).mesh, cube.get());
  EXPECT_EQ(View().opaque.at(0).shadowMesh, caster.get());
  // The far mesh is coarse already and casts itself.
  r.GetTransform().SetPosition({0, 0, 60.f});
  EXPECT_EQ(View().opaque.at(0).mesh, coarse.get());
  EXPECT_EQ(View().opaque.at(0).shadowMesh, nullptr);
}

TEST_F(HeadlessRenderer, TransparentItemsComeBackToFront) {
  // The cubes are added in the order 3, 9, 6, so neither creation order nor its reverse would
  // pass. Blending needs the farthest surface drawn first.
  auto glass = std::make_shared<Material>(ShaderKind::Transparent);
  AddCube("Near", {0, 0, 3}, glass);
  AddCube("Farther", {0, 0, 9}, glass);
  AddCube("Middle", {0, 0, 6}, glass);
  AddCube("Solid", {0, 0, 4}, std::make_shared<Material>());
  const RenderView v = View();
  ASSERT_EQ(v.transparent.size(), 3u);
  EXPECT_EQ(v.opaque.size(), 1u);
  EXPECT_GT(v.transparent[0].distance, v.transparent[1].distance);
  EXPECT_GT(v.transparent[1].distance, v.transparent[2].distance);
}

TEST_F(HeadlessRenderer, EachMaterialSlotDrawsItsSubmesh) {
  MeshBuilder b;
  b.Add(MeshBuilder::Box({1, 1, 1}), glm::mat4(1.f), 0);
  b.Add(MeshBuilder::Box({1, 1, 1}), glm::mat4(1.f), 1);
  auto& o = scene->CreateObject("Car");
  o.GetTransform().SetPosition({0, 0, 5});
  auto& r = o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(b.Build()));
  r.SetSharedMaterial(0, std::make_shared<Material>());
  r.SetSharedMaterial(1, std::make_shared<Material>(ShaderKind::Transparent));
  // The mesh has submeshes 0 and 1 only, so the material in slot 2 yields no item.
  r.SetSharedMaterial(2, std::make_shared<Material>());  // more slots than submeshes
  const RenderView v = View();
  ASSERT_EQ(v.opaque.size(), 1u);
  ASSERT_EQ(v.transparent.size(), 1u);
  // Each item carries the index of its submesh, and the material in the slot of the same number
  // decides which list it goes into.
  EXPECT_EQ(v.opaque[0].subMesh, 0u);
  EXPECT_EQ(v.transparent[0].subMesh, 1u);
}

TEST_F(HeadlessRenderer, QualityDropsShadowsAndLimitsLights) {
  auto& sun = scene->CreateObject("Sun").AddComponent<Light>(LightType::Directional);
  sun.GetTransform().SetEulerAngles({50, 30, 0});
  // Ten lamps at distances 1 to 10 are more than the 8 allowed at level 5 and the 2 allowed at
  // level 0. The sun is held apart from this list and does not use up a place.
  for (int i = 0; i < 10; ++i) {
    auto& l = scene->CreateObject("Lamp").AddComponent<Light>(LightType::Point);
    l.GetTransform().SetPosition({0, 0, static_cast<float>(i + 1)});
  }
  auto& quality = engine.Require<QualitySettings>();
  quality.SetLevel(5);
  RenderView v = View();
  ASSERT_TRUE(v.sun.has_value());
  EXPECT_TRUE(v.sunShadows);
  EXPECT_EQ(v.lights.size(), 8u);
  // The list is sorted nearest first, so a lower limit drops the farthest lamps. The camera is at
  // the origin, so the length of a position is its distance.
  EXPECT_LT(glm::length(v.lights[0].position), glm::length(v.lights[7].position));
  quality.SetLevel(0);
  v = View();
  EXPECT_FALSE(v.sunShadows);
  EXPECT_EQ(v.lights.size(), 2u);
  EXPECT_EQ(quality.LevelName(), "Very Low");
  // Levels past the highest are clamped: 9 becomes 5.
  quality.SetLevel(9);
  EXPECT_EQ(quality.Level(), 5);
}

TEST_F(HeadlessRenderer, EnvironmentFollowsTheSceneAndShownProbe) {
  auto sky = Material::GradientSky({0, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, "Sky2");
  auto& settings = scene->System<RenderSettings>();
  settings.SetSkybox(sky);
  settings.SetFog(true);
  settings.SetFogMode(FogMode::Linear);
  settings.SetFogStartDistance(10.f);
  settings.SetFogEndDistance(25.f);
  RenderView v = View();
  // The view holds plain pointers to the materials, which the shared pointers here keep alive
  // while it is compared.
  EXPECT_EQ(v.environment.sky, sky.get());
  EXPECT_TRUE(v.environment.fog);
  EXPECT_FLOAT_EQ(v.environment.fogEnd, 25.f);
  // The factor falls from 1 at the start to 0 at the end: (25 - 17.5) / (25 - 10) = 0.5. Past the
  // end it stays at 0 and does not go negative.
  EXPECT_FLOAT_EQ(settings.FogFactor(17.5f), 0.5f);
  EXPECT_FLOAT_EQ(settings.FogFactor(30.f), 0.f);

  auto garage = Material::GradientSky({1, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, "Garage");
  auto& probeObject = scene->CreateObject("ReflectionGarage");
  auto& probe = probeObject.AddComponent<ReflectionProbe>();
  probe.SetSource(garage);
  probe.SetIntensity(0.5f);
  v = View();
  // An active probe with a source replaces the sky as the reflection.
  EXPECT_EQ(v.environment.reflection, garage.get());
  EXPECT_FLOAT_EQ(v.environment.reflectionIntensity, 0.5f);
  probeObject.SetActive(false);
  // Hiding the probe's object hands the reflection back to the scene's sky.
  EXPECT_EQ(View().environment.reflection, sky.get());
}

TEST_F(HeadlessRenderer, ParticlesBecomeBillboards) {
  auto& smoke = scene->CreateObject("Smoke");
  smoke.GetTransform().SetPosition({0, 0, 5});
  // With a rate of 0 the system makes no particles of its own, so the count is exactly the 7
  // emitted by hand.
  auto& ps = smoke.AddComponent<ParticleSystem>(ParticleSettings{.emissionRate = 0.f});
  ps.Emit(7);
  const RenderView v = View();
  // There is one entry for the system, and it holds all of its particles.
  ASSERT_EQ(v.particles.size(), 1u);
  EXPECT_EQ(v.particles[0].particles.size(), 7u);
}

TEST(CameraMaths, ScreenPointsAndRaysAgree) {
  test::EngineWith<Input, TweenService, AlertDialog, UISystem, QualitySettings, Renderer> engine;
  Camera* camera = nullptr;
  engine.AddScene("S", [&](Scene& s) { camera = &s.CreateObject("Cam").AddComponent<Camera>(); });
  engine.LoadScene(0);
  camera->GetTransform().SetPosition({1, 2, 3});
  camera->GetTransform().SetEulerAngles({10, 40, 0});
  const glm::vec2 screen(1280, 720);
  // Placed in the camera's own space: 0.5 to the right, 0.3 down and 8 ahead. The turned and moved
  // camera makes sure both conversions apply the full transform.
  const glm::vec3 target = camera->GetTransform().TransformPoint({0.5f, -0.3f, 8.f});
  const glm::vec3 sp = camera->WorldToScreenPoint(target, screen);
  // The z of a screen point is the depth along the camera's forward axis, not the straight
  // distance to the point.
  EXPECT_NEAR(sp.z, 8.f, 1e-3f);
  // Camera right is screen right, camera up is screen up.
  EXPECT_GT(sp.x, 640.f);
  // Screen y grows upwards, so a point below the middle of the view comes out under 360.
  EXPECT_LT(sp.y, 360.f);
  const Ray ray = camera->ScreenPointToRay(glm::vec2(sp), screen);
  // Projects the target onto the ray to find the closest point on it, which holds for a direction
  // of length 1. If projection and ray agree, that point is the target itself.
  const glm::vec3 along = ray.origin + ray.direction * glm::dot(target - ray.origin, ray.direction);
  EXPECT_LT(glm::length(along - target), 1e-2f);
}

}  // namespace
}  // namespace gh

// The garage room's baked light: lamps light what they reach, boxes keep the sun off what
// lies behind them, and texels land where the surface shader samples them.
#include "content/scenes/RoomLightBake.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"

namespace gh {
namespace {

class RoomLightBakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.AddScene("Room", [](Scene& s) {
      auto& sun = s.CreateObject("Sun");
      sun.GetTransform().SetPosition({0.f, 8.f, 0.f});
      sun.GetTransform().LookAt({0.f, 0.f, 0.f});
      sun.AddComponent<Light>(LightType::Directional).SetIntensity(0.1f);
      auto& lamp = s.CreateObject("Spot");
      lamp.GetTransform().SetPosition({0.f, 4.f, 3.f});
      lamp.GetTransform().LookAt({0.f, 0.f, 3.f});
      Light& spot = lamp.AddComponent<Light>(LightType::Spot);
      spot.SetIntensity(3.f);
      spot.SetRange(10.f);
      spot.SetSpotAngle(40.f);
      s.System<RenderSettings>().SetAmbientLight({0.1f, 0.1f, 0.1f, 1.f});
    });
    engine.LoadScene("Room");
    engine.Frame(1.0 / 60.0);
  }
  RoomLightBake Bake() {
    return RoomLightBake(*engine.ActiveScene(), {0.f, 2.f, 8.f}, glm::mat3(0.1f));
  }

  Engine engine;
  const BakedSurface grey{{0.5f, 0.5f, 0.5f, 1.f}, 0.f, 0.3f};
  const glm::vec3 up{0.f, 1.f, 0.f};
};

TEST_F(RoomLightBakeTest, TheSpotLightsItsPoolAndTheBoxShadesTheSun) {
  RoomLightBake bake = Bake();
  const glm::vec3 inPool = bake.Shade({0.f, 0.f, 3.f}, up, grey);
  const glm::vec3 outside = bake.Shade({0.f, 0.f, -3.f}, up, grey);
  EXPECT_GT(inPool.g, outside.g * 3.f);
  EXPECT_GT(outside.g, 0.f);  // sun and ambient still reach it

  bake.AddOccluder({0.f, 4.f, -3.f}, {1.f, 0.2f, 1.f});  // over the outside point
  const glm::vec3 shaded = bake.Shade({0.f, 0.f, -3.f}, up, grey);
  EXPECT_LT(shaded.g, outside.g * 0.5f);
  EXPECT_GT(shaded.g, 0.f);                                  // the ambient light is left
  EXPECT_EQ(bake.Shade({0.f, 0.f, 3.f}, up, grey), inPool);  // the pool is clear of the box
}

TEST_F(RoomLightBakeTest, TheFirstRowOfTheTextureIsThePlanesFarEdge) {
  // A 10 x 10 floor: the spot's pool lies at z = +3, on the plane's v = 0.8 side.
  const auto texture = Bake().Bake(glm::mat4(1.f), {10.f, 10.f}, {8, 8}, grey);
  const Image& image = texture->GetImage();
  ASSERT_EQ(image.Width(), 8);
  EXPECT_GT(image.At(4, 1).g, image.At(4, 6).g + 40);  // the surface shader samples v upside down
  EXPECT_NEAR(image.At(0, 1).g, image.At(7, 1).g, 1);  // the pool is centred across the plane
}

}  // namespace
}  // namespace gh

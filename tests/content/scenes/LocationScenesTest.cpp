/*
 * Runs the game's drive locations headless and checks what a player would meet there. The first
 * tests build road designs and single segments without loading a location. The rest load a scene
 * through the fixture, let simulated time pass with Run, and then read systems and objects out of
 * the scene. Settings that a scene picks up as it starts are written before Load, and the
 * streaming tests move the car by setting its position so that the streamer has to follow.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "content/Content.h"
#include "content/scenes/drive/RoadDesign.h"
#include "content/scenes/drive/RoadSegmentBuilder.h"
#include "content/scenes/drive/RoadStreamer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleControllerSettings.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "profile/PlayerWallet.h"
#include "session/CareerPanel.h"
#include "session/GameCanvas.h"
#include "session/ScoreCounter.h"
#include "support/ContentFixture.h"

namespace gh {
namespace {

// The game's content in a headless engine (stores in memory), one location loaded.
class LocationTest : public test::ContentFixture,
                     public ::testing::WithParamInterface<const char*> {
 protected:
  // Runs one frame of 1/60 s before returning the active scene, so a test sees it after a first
  // update. Whatever needs longer to appear, such as the player's car or the traffic, gets its
  // time from a Run in the test.
  Scene& Load(const char* name) {
    engine_.LoadScene(name);
    engine_.Frame(1.0 / 60.0);
    return *engine_.ActiveScene();
  }
  // Looked up afresh on each call, and it can be null, which is why several tests assert on it
  // before they dereference it.
  VehicleController* Car() { return engine_.Require<VehicleRegistry>().PlayerVehicle(); }
};

TEST(LocationBuildListTest, LocationsSitAtTheirPositionsWithRoadsOfTwentyKilometres) {
  Engine engine;
  RegisterContent(engine);
  const char* order[] = {"Lobby",          "Drift Zone",  "Day_Classic",  "night_moderncity",
                         "Day_Greenlands", "de_dust_day", "de_dust_night"};
  // The index is the scene's position in the build list, so adding or moving a registration shifts
  // the names behind it and fails here with the index printed.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(engine.SceneName(i), order[i]) << i;
  for (const RoadDesign& d :
       {RoadDesign::Classic(), RoadDesign::Greenlands(), RoadDesign::NightCity()}) {
    EXPECT_GE(d.path->Length(), 20000.f) << d.name;
    EXPECT_TRUE(d.path->Closed()) << d.name;
  }
}

// The billboards of the highway and the mountain road, and the posters on the city's walls:
// each face maps onto a part of its texture that is a picture, not a flat colour.
TEST(BillboardTest, EveryBoardFaceShowsAPoster) {
  test::HeadlessGameEngine engine;
  Scene scene(engine, "Road", 0);
  // Each design is paired with the index of the segment to build. The builder gets that index
  // along with the 600 to 800 m stretch.
  const std::pair<RoadDesign, int> roads[] = {
      {RoadDesign::Classic(), 3}, {RoadDesign::Greenlands(), 5}, {RoadDesign::NightCity(), 2}};
  for (const auto& [design, index] : roads) {
    const RoadSegmentBuilder builder(std::make_shared<const RoadDesign>(design));
    Object& segment = scene.CreateObject(design.name);
    builder.Build(segment, index, 600.f, 800.f);
    Transform* posters = segment.GetTransform().Find("Posters");
    ASSERT_NE(posters, nullptr) << design.name;
    const MeshRenderer* r = posters->GetObject().GetComponent<MeshRenderer>();
    // Asserted rather than expected, since the lines below dereference the renderer, its mesh and
    // its material.
    ASSERT_TRUE(r && r->GetMesh() && r->SharedMaterial()) << design.name;
    const Texture* sheet = r->SharedMaterial()->MainTexture();
    ASSERT_NE(sheet, nullptr) << design.name;
    const Image& image = sheet->GetImage();
    // Kept in the build folder for a person to look at.
    const auto kept = std::filesystem::path(GH_TEST_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(kept);
    WritePng((kept / "posters.png").string(), image);
    const Mesh& mesh = *r->GetMesh();
    ASSERT_GE(mesh.VertexCount(), 8u) << design.name;
    // A face is four vertices in a row, so the 8 asked for above mean at least two faces. The
    // bound face + 4 keeps an incomplete group at the end from being read.
    for (std::size_t face = 0; face + 4 <= mesh.VertexCount(); face += 4) {
      // The corners start at the opposite ends of the 0 to 1 range, so the first vertex replaces
      // both and the four together leave the face's rectangle in the texture.
      glm::vec2 lo(1.f), hi(0.f);
      for (std::size_t k = face; k < face + 4; ++k) {
        lo = glm::min(lo, mesh.uvs[k]);
        hi = glm::max(hi, mesh.uvs[k]);
      }
      std::set<int> colours;
      // Samples a grid of about 40 rows by 80 columns whatever the size of the rectangle. A face
      // whose rectangle has no height or width takes no samples, so its colour set stays empty and
      // the check below fails.
      for (float v = lo.y; v < hi.y; v += (hi.y - lo.y) / 40.f)
        for (float u = lo.x; u < hi.x; u += (hi.x - lo.x) / 80.f) {
          // Texture v runs upwards and image rows run downwards, hence 1 - v: in an image 400
          // pixels high, v = 0.75 reads row 100.
          const glm::u8vec4 c = image.At(static_cast<int>(u * image.Width()),
                                         static_cast<int>((1.f - v) * image.Height()));
          // Keeps the top five bits of each channel and packs them into one number, so close
          // shades count as one colour: red 200 and red 207 both become 25. A nearly flat patch
          // therefore can't pass on small variations alone.
          colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
        }
      EXPECT_GT(colours.size(), 40u) << design.name << " face " << face / 4;
    }
  }
}

// At night the ground is drawn in pieces along the road, so each takes only the lamps near
// it: together the pieces hold all of the ground and paint that one mesh holds by day, near
// and far, and each is short enough that a lamp's reach covers few of them.
TEST(RoadGroundTest, NightGroundInPiecesHoldsTheWholeGround) {
  test::HeadlessGameEngine engine;
  Scene scene(engine, "Road", 0);
  // The day design is a copy that differs only in the night flag, so a difference in triangle
  // counts can come only from how the ground is divided.
  RoadDesign night = RoadDesign::NightCity(), day = night;
  day.look.night = false;
  // A mesh without the slot counts as zero triangles, so a piece that lacks one of the two
  // submeshes adds nothing to the sum instead of indexing past the end.
  auto triangles = [](const Mesh& m, std::size_t slot) {
    return slot < m.SubMeshCount() ? m.GetSubMesh(slot).indexCount / 3 : 0u;
  };
  for (const auto& [from, to] : {std::pair{600.f, 700.f}, std::pair{6350.f, 6400.f}}) {
    Object& whole = scene.CreateObject("Day");
    RoadSegmentBuilder(std::make_shared<const RoadDesign>(day)).Build(whole, 6, from, to);
    Object& split = scene.CreateObject("Night");
    RoadSegmentBuilder(std::make_shared<const RoadDesign>(night)).Build(split, 6, from, to);
    const MeshRenderer* one =
        whole.GetTransform().Find("Surface")->GetObject().GetComponent<MeshRenderer>();
    ASSERT_NE(one, nullptr);
    Transform* ground = split.GetTransform().Find("Surface");
    ASSERT_NE(ground, nullptr);
    // By day the renderer sits on "Surface" itself. By night "Surface" is only the parent, and its
    // children carry the meshes.
    EXPECT_EQ(ground->GetObject().GetComponent<MeshRenderer>(), nullptr);
    for (std::size_t slot : {0u, 1u}) {
      std::size_t near = 0, far = 0;
      for (Transform* piece : ground->Children()) {
        const MeshRenderer* r = piece->GetObject().GetComponent<MeshRenderer>();
        ASSERT_TRUE(r && r->GetMesh() && r->FarMesh());
        near += triangles(*r->GetMesh(), slot);
        far += triangles(*r->FarMesh(), slot);
        const Bounds& b = r->GetMesh()->GetBounds();
        // Every child counts towards the sums, but the size limit, taken on the diagonal of the
        // near mesh's bounds, holds only for those named "SurfacePiece".
        if (piece->GetObject().Name() == "SurfacePiece") {
          EXPECT_LT(glm::length(b.max - b.min), 60.f) << from;
        }
      }
      // Exact equality catches a triangle drawn by two pieces as well as one that none of them
      // took.
      EXPECT_EQ(near, triangles(*one->GetMesh(), slot)) << from << " slot " << slot;
      EXPECT_EQ(far, triangles(*one->FarMesh(), slot)) << from << " slot " << slot;
    }
  }
}

TEST_P(LocationTest, TheSelectedCarDrivesThroughAtLeastFortyTrafficCars) {
  Scene& scene = Load(GetParam());
  Run(1.0);
  ASSERT_NE(Car(), nullptr);
  const TrafficSystem* traffic = scene.FindSystem<TrafficSystem>();
  ASSERT_NE(traffic, nullptr);
  EXPECT_GE(traffic->CarsWithin(700.f), 40);
  EXPECT_NE(scene.Find("TrafficSystem/Box_Collider"), nullptr);
  ScoreCounter* counter = scene.FindObjectOfType<ScoreCounter>();
  ASSERT_TRUE(counter && counter->CarInstansiated);
  // Full throttle for a while: the run counts distance, the car stays on the road.
  engine_.Require<VehicleRegistry>().SetScriptedInputs(VehicleInputs{.throttle = 1.f});
  Run(6.0);
  EXPECT_GT(counter->ResultDistance, 0);
  EXPECT_GT(counter->MaxSpeed, 20);
  EXPECT_GT(Car()->GetTransform().Position().y, -20.f);
  EXPECT_NE(Camera::Main(engine_), nullptr);
}

TEST_P(LocationTest, TheRoadIsStreamedSoALongRunHoldsTheSameFewStretches) {
  Scene& scene = Load(GetParam());
  Run(0.5);
  RoadStreamer* road = scene.FindObjectOfType<RoadStreamer>();
  ASSERT_NE(road, nullptr);
  // These baselines are taken after half a second, once the first stretches stand. The checks
  // after the long run compare against them.
  const int live = road->LiveSegments();
  const std::size_t objects = scene.ObjectCount();
  const std::size_t assets = engine_.GetResources().LoadedCount();
  // The division is on integers: with 95 segments in the loop, at most 8 may be live.
  EXPECT_LT(live, road->SegmentCount() / 10);
  // Hop the car 12 km round the loop, 150 m at a time.
  const RoadDesign design = std::string(GetParam()) == "Day_Greenlands" ? RoadDesign::Greenlands()
                            : std::string(GetParam()) == "night_moderncity"
                                ? RoadDesign::NightCity()
                                : RoadDesign::Classic();
  // That makes 79 hops, the last at 11850 m, with a tenth of a second after each for the streamer
  // to catch up. The path is at least 20 km long, so s needs no wrapping here.
  for (float s = 150.f; s < 12000.f; s += 150.f) {
    Transform& t = Car()->GetTransform();
    t.SetPosition(design.path->PointAt(s, 1.75f) + glm::vec3(0.f, 0.5f, 0.f));
    Run(0.1);
  }
  Run(1.0);
  // BuiltSegments adds up over the run while LiveSegments is the present number, so the two
  // together show that stretches were built and also let go.
  EXPECT_GT(road->BuiltSegments(), 100);
  EXPECT_LE(road->LiveSegments(), live + 2);
  // Allows 20 percent more objects than at the start: from 1000 the count has to stay below 1200.
  EXPECT_LT(scene.ObjectCount(), objects + objects / 5);
  EXPECT_LE(engine_.GetResources().LoadedCount(), assets + 2);
}

TEST_P(LocationTest, TheGroundIsUnderEveryStretchSeamWhileStretchesStreamInAndOut) {
  // A car at speed crosses a seam every second or so while stretches ahead are built and
  // those behind destroyed: at every frame the road across its width, at the seams either
  // side of the car and under it, must have ground to stand on (a gap or a collider missing
  // for a frame is a hole to fall through). The loop's own seam is crossed too.
  Scene& scene = Load(GetParam());
  Run(0.5);
  ASSERT_NE(Car(), nullptr);
  const RoadDesign design = std::string(GetParam()) == "Day_Greenlands" ? RoadDesign::Greenlands()
                            : std::string(GetParam()) == "night_moderncity"
                                ? RoadDesign::NightCity()
                                : RoadDesign::Classic();
  const RoadPath& path = *design.path;
  const float seam = RoadStreamerSettings{}.segmentLength;
  const PhysicsWorld& physics = scene.System<PhysicsWorld>();
  // The ray starts 3 m above the road and ends 3 m below it. All hits are looked at because a car
  // may be the first one; hits with a rigidbody are passed over, and the rest count only within
  // half a metre of the path's height.
  auto grounded = [&](float s, float lateral) {
    const glm::vec3 on = path.PointAt(path.Normalise(s), lateral);
    for (const RaycastHit& hit :
         physics.RaycastAll(on + glm::vec3(0.f, 3.f, 0.f), glm::vec3(0.f, -1.f, 0.f), 6.f))
      if (!hit.rigidbody && std::abs(hit.point.y - on.y) < 0.5f) return true;
    return false;
  };
  int probes = 0, holes = 0;
  std::string first;
  auto drive = [&](float from, float to) {
    // 2.5 m a frame: 540 km/h, faster than any car gets, so streaming is at its busiest.
    for (float s = from; s < to; s += 2.5f) {
      Transform& t = Car()->GetTransform();
      t.SetPosition(path.PointAt(path.Normalise(s), 1.75f) + glm::vec3(0.f, 0.6f, 0.f));
      // Clears the speed the physics has built up, so that the car's progress comes from the
      // placement alone.
      if (Rigidbody* rb = Car()->GetObject().GetComponent<Rigidbody>()) rb->SetVelocity({});
      Run(1.0 / 60.0);
      // The start of the segment that holds s. With segments of 100 m, s = 250 gives 200, and the
      // probes fall 5 cm to either side of 200 and 300 as well as under the car.
      const float back = std::floor(s / seam) * seam;
      for (const float at :
           {s, back - 0.05f, back + 0.05f, back + seam - 0.05f, back + seam + 0.05f})
        for (const float lateral :
             {-design.halfWidth + 0.3f, -1.75f, 0.f, 1.75f, design.halfWidth - 0.3f}) {
          ++probes;
          if (grounded(at, lateral)) continue;
          if (holes++ == 0)
            first =
                "s " + std::to_string(path.Normalise(at)) + " lateral " + std::to_string(lateral);
        }
    }
  };
  // The two drives take about 800 and 320 frames of 25 probes each, some 28000 in all, so the
  // floor of 10000 below shows that the loops really ran.
  drive(200.f, 2200.f);
  drive(path.Length() - 400.f, path.Length() + 400.f);
  EXPECT_GT(probes, 10000);
  EXPECT_EQ(holes, 0) << "first hole at " << first;
}

// Each TEST_P above runs once per name. The TEST_F cases below share the fixture but have no
// parameter, so they must name their scene and not call GetParam.
INSTANTIATE_TEST_SUITE_P(Locations, LocationTest,
                         ::testing::Values("Day_Classic", "Day_Greenlands", "night_moderncity"));

TEST_F(LocationTest, TheNightCityHasStreetLightsWalkersAndHeadlightsOn) {
  Scene& scene = Load("night_moderncity");
  Run(1.5);
  int lights = 0;
  for (Light* light : scene.FindObjectsOfType<Light>())
    if (light->Type() == LightType::Point) ++lights;
  EXPECT_GT(lights, 20);
  const TrafficSystem* traffic = scene.FindSystem<TrafficSystem>();
  int walking = 0;
  // The list ends at the first null. Pedestrians that exist but are inactive are stepped over
  // without being counted.
  for (std::size_t i = 0; traffic->PedestrianObject(i); ++i)
    if (traffic->PedestrianObject(i)->ActiveSelf()) ++walking;
  EXPECT_GE(walking, 20);
  ASSERT_NE(Car(), nullptr);
  EXPECT_TRUE(Car()->HeadlightsOn());
}

TEST_F(LocationTest, FreeDriveWithoutTrafficRemovesTheTrafficAndScoresNothing) {
  // Both flags are set before the scene loads. The expectations below go with NoTraffic at 0: that
  // is the value with which the traffic system is gone.
  CareerPanel::FreeDrive(engine_) = 1;
  CareerPanel::NoTraffic(engine_) = 0;
  Scene& scene = Load("Day_Classic");
  Run(1.0);
  EXPECT_EQ(scene.Find("TrafficSystem"), nullptr);
  EXPECT_EQ(scene.Find("ScorePanel"), nullptr);
  EXPECT_TRUE(scene.Find("FreeDrivePanel")->ActiveSelf());
  // The counter object is still in the scene and merely disabled, unlike the score panel, which
  // can't be found at all.
  EXPECT_FALSE(scene.FindObjectOfType<ScoreCounter>(true)->Enabled());
}

TEST_F(LocationTest, StoredSettingsApplyAsTheRunStartsWithTheMenuClosed) {
  Scene& lobby = Load("Lobby");
  (void)lobby;
  engine_.Find<PlainPrefs>()->SetInt("Drift", 1);
  engine_.Find<PlainPrefs>()->SetInt("Graphic", 0);
  Scene& scene = Load("Day_Classic");
  Run(1.0);
  EXPECT_FALSE(scene.Find("PauseMenu")->ActiveSelf());
  EXPECT_EQ(engine_.Require<VehicleControllerSettings>().BehaviourIndex(), 2);  // drift
  // With "Graphic" at 0 the view ends 100 m short of the design's own distance: a design value of
  // 600 would give 500.
  EXPECT_EQ(scene.Find("MainCamera")->GetComponent<Camera>()->FarClip(),
            RoadDesign::Classic().look.farClip - 100.f);
}

}  // namespace
}  // namespace gh

/*
 * Assembles a drivable location from a RoadDesign, leaving its objects wired and ready to start.
 * BuildDrivingScene runs the steps in dependency order: look, road and traffic first, then the
 * manager and score counter, the spawn points and the camera, and last the driving screen, which
 * needs the manager, counter and camera. The screen hands its own objects back through
 * DrivingUiLinks, and these are copied to the manager and the car spawner afterwards. The design
 * is shared with the road streamer and is only read.
 */
#include "content/scenes/drive/DrivingSceneBuilder.h"

#include <string>

#include "content/scenes/drive/DrivingUi.h"
#include "content/scenes/drive/HeadlightsOn.h"
#include "content/scenes/drive/LocationShot.h"
#include "content/scenes/drive/RoadStreamer.h"
#include "content/scenes/drive/RunRewardsBuilder.h"
#include "content/scenes/drive/TrafficModels.h"
#include "content/scenes/online/OnlineRoomParts.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/traffic/DrivableRoad.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/vehicle/VehicleCamera.h"
#include "session/CameraSpeedManager.h"
#include "session/CarPassSound.h"
#include "session/CareerLocation.h"
#include "session/GameCanvas.h"
#include "session/GameCarInstantiation.h"
#include "session/GameHandler.h"
#include "session/GameManager.h"
#include "session/ScoreCounter.h"
#include "session/ScreenshotHandler.h"

namespace gh {

namespace {

// Applies the design's sky, flat ambient light and linear fog to the scene's render settings, then
// adds one directional light. At night that light is called "Moon" and casts no shadows; by day it
// is "Sun" and does.
void BuildLook(Scene& scene, const RoadDesign& design) {
  const RoadLook& look = design.look;
  RenderSettings& settings = scene.System<RenderSettings>();
  settings.SetSkybox(
      Material::GradientSky(look.skyTop, look.skyHorizon, look.skyGround, design.name + " Sky"));
  settings.SetAmbientMode(AmbientMode::Flat);
  settings.SetAmbientLight(look.ambient);
  settings.SetFog(true);
  settings.SetFogMode(FogMode::Linear);
  settings.SetFogColor(look.fog);
  settings.SetFogStartDistance(look.fogStart);
  settings.SetFogEndDistance(look.fogEnd);
  Object& sun = scene.CreateObject(look.night ? "Moon" : "Sun");
  sun.GetTransform().SetEulerAngles(look.sunEuler);
  Light& light = sun.AddComponent<Light>(LightType::Directional);
  light.SetColor(look.sun);
  light.SetIntensity(look.sunIntensity);
  light.SetCastsShadows(!look.night);
}

// Creates the main camera at a starting view of the first spawn point and adds the components that
// ride on it, the audio listener among them. The design must return at least one spawn point,
// since front() on an empty list is undefined.
Camera& BuildCamera(Scene& scene, const RoadDesign& design) {
  Object& o = scene.CreateObject("MainCamera");
  o.SetTag("MainCamera");
  const auto spawn = design.SpawnPoints(1).front();
  // The offset is along the world axes and ignores the spawn's rotation: a spawn at (2, 0, 10)
  // puts the camera at (2, 3, 3).
  o.GetTransform().SetPosition(spawn.first + glm::vec3(0.f, 3.f, -7.f));
  Camera& camera = o.AddComponent<Camera>();
  camera.SetFarClip(design.look.farClip);
  camera.SetNearClip(0.3f);
  o.AddComponent<VehicleCamera>();
  o.AddComponent<CameraSpeedManager>();
  o.AddComponent<ScreenshotHandler>();
  o.AddComponent<AudioListener>();
  return camera;
}

// The whoosh volume that rides with the car and hears the traffic's "Box_Collider"s.
void BuildPassSound(Scene& scene) {
  Resources& resources = scene.GetEngine().GetResources();
  Object& o = scene.CreateObject("CarPassSound");
  BoxCollider& volume = o.AddComponent<BoxCollider>(glm::vec3(8.5f, 3.f, 9.f));
  volume.SetCenter({0.f, 1.3f, 0.f});
  // As a trigger the volume reports overlaps without pushing anything it touches.
  volume.SetTrigger(true);
  CarPassSound& pass = o.AddComponent<CarPassSound>();
  const std::pair<Ref<AudioSource>*, const char*> sounds[] = {
      {&pass.Low, "Sounds/whoosh_low"},
      {&pass.Med, "Sounds/whoosh_med"},
      {&pass.High, "Sounds/whoosh_high"},
      {&pass.UltraHigh, "Sounds/whoosh_ultra"}};
  // One child source per speed band, each with its own clip. substr(7) drops the "Sounds/" prefix,
  // so "Sounds/whoosh_low" gives an object named "whoosh_low"; a path in another folder would need
  // another length.
  for (const auto& [field, path] : sounds) {
    AudioSourceSettings settings;
    settings.clip = resources.Load<AudioClip>(path);
    settings.volume = 0.8f;
    *field =
        &scene.CreateObject(std::string(path).substr(7), &o).AddComponent<AudioSource>(settings);
  }
}

// Builds the traffic system's content and returns its object, or null when the options turn
// traffic off; the manager then receives that null. With traffic off, no numbers are drawn from
// the random source.
Object* BuildTraffic(Scene& scene, const RoadDesign& design, const DrivingSceneOptions& options) {
  if (!options.traffic) return nullptr;
  TrafficSettings settings;
  settings.flow.laneWidth = design.laneWidth;
  settings.pavements = design.pavements;
  settings.pedestrianCount = options.pedestrians;
  settings.pavementHeight = 0.15f;
  // Each run its own traffic, from the run's random source (the same for the same seed).
  Random& random = scene.GetEngine().GetRandom();
  // Two draws in a fixed order. Swapping them, or drawing another number earlier, changes the
  // traffic a given seed produces.
  settings.seed = random.Next();
  settings.flow.seed = random.Next();
  return &scene.System<TrafficSystem>().Build(design.path, design.lanes,
                                              TrafficModels::Bodies(design.look.night), settings,
                                              TrafficModels::Walkers());
}

}  // namespace

void BuildDrivingScene(Scene& scene, std::shared_ptr<const RoadDesign> design,
                       DrivingSceneOptions options) {
  BuildLook(scene, *design);

  Object& road = scene.CreateObject("Road");
  // Builds the stretch around distance 0 at once, so there is road at the start before the
  // streamer's first update. The streamer shares ownership of the design, which is still used
  // below and so must not be moved into it.
  road.AddComponent<RoadStreamer>(design).BuildAround(0.f);
  // Uses the same path, lanes and lane width as the traffic, so that both agree on where the lanes
  // lie.
  scene.System<DrivableRoad>().Set(
      design->path, design->lanes,
      {.laneWidth = design->laneWidth, .drivableEdge = design->DrivableEdge()});

  Object& marker = scene.CreateObject("DistanceMarker");
  marker.GetTransform().SetPosition(design->MarkerPosition());
  Object* traffic = BuildTraffic(scene, *design, options);

  Object& managerObject = scene.CreateObject("GameManager");
  ScoreCounter& counter = managerObject.AddComponent<ScoreCounter>();
  // The counter refers to the marker object, which is why the marker is created and positioned
  // first.
  counter.other = &marker;
  GameManager& manager = managerObject.AddComponent<GameManager>();
  manager.Traffic = traffic;
  if (design->look.night) managerObject.AddComponent<HeadlightsOn>();

  Object& spawner = scene.CreateObject("GameCarInstantiation");
  GameCarInstantiation& cars = spawner.AddComponent<GameCarInstantiation>();
  int i = 0;
  for (const auto& [position, rotation] : design->SpawnPoints(options.spawnPoints)) {
    // Named and stored in the same order, so CarsPosition3 is entry 3 of the list. With the
    // default of ten the names run from 0 to 9.
    Object& point = scene.CreateObject("CarsPosition" + std::to_string(i++), &spawner);
    point.GetTransform().SetPosition(position);
    point.GetTransform().SetRotation(rotation);
    cars.CarsPositions.push_back(&point);
  }

  Camera& camera = BuildCamera(scene, *design);
  manager.MainCamera = &camera;
  scene.CreateObject("GameHandler").AddComponent<GameHandler>();
  BuildPassSound(scene);

  // Works in both directions: these four fields are inputs and must be set before BuildDrivingUi,
  // which fills in the object lists and the notice read further down.
  DrivingUiLinks links;
  links.manager = &manager;
  links.counter = &counter;
  links.camera = &camera;
  links.farClip = design->look.farClip;
  GameCanvas& gameCanvas = BuildDrivingUi(scene, links);
  BuildRunRewards(gameCanvas);
  // ByScene matches on the scene's name and gives null when no career location uses it; such a
  // scene gets no LocationShot.
  if (const CareerLocation* location = CareerLocations::ByScene(scene.Name())) {
    LocationShot& shot = managerObject.AddComponent<LocationShot>();
    shot.Location = location->index;
    shot.ShotCamera = &camera;
    shot.Canvas = &gameCanvas;
  }
  // Has to follow BuildDrivingUi. Copied any earlier, both lists would still be empty and the
  // notice unset.
  manager.MainGame_Objects = links.careerObjects;
  manager.FreeDrive_Objects = links.freeDriveObjects;
  cars.NoCarNotice = links.noCarNotice;
  BuildOnlineRoomParts(scene);
}

}  // namespace gh

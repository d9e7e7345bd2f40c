/*
 * Builds the three online maps by handing a RoadDesign to BuildDrivingScene with traffic off and
 * kOnlineSpawnPoints spawn points. The drift park then gets a second pass, BuildZones, which walks
 * the entries of Lods_DriftZone::kZones and adds a prop mesh and a trigger box for each. Road,
 * props and triggers take their places from the same design, so they stay in step when the track
 * changes. Each design is a function-local static, made on first use and shared by later builds of
 * that map.
 */
#include "content/scenes/online/OnlineMaps.h"

#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/scenes/drive/DrivingSceneBuilder.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "session/Lods_DriftZone.h"

namespace gh {
namespace {

using glm::vec3;
using glm::vec4;

// The calls multiply from the right, so a mesh is scaled first, then turned, then moved. That
// keeps the scale along the mesh's own axes whatever the yaw, which is in radians.
glm::mat4 At(vec3 position, float yaw, vec3 scale) {
  glm::mat4 m = glm::translate(glm::mat4(1.f), position);
  m = glm::rotate(m, yaw, vec3(0.f, 1.f, 0.f));
  return glm::scale(m, scale);
}

// What stands in each zone: stacked containers, a station, grandstands or a hot-air balloon.
void AddGroupProps(MeshBuilder& b, int group, vec3 at, float yaw) {
  // Made once and reused by every group; the scales below stretch these small shapes to size.
  static const Mesh box = MeshBuilder::Box(vec3(1.f));
  static const Mesh ball = MeshBuilder::Sphere(0.5f, 16, 12);
  static const Mesh column = MeshBuilder::Cylinder(0.5f, 1.f, 10);
  const vec4 colours[] = {{0.75f, 0.2f, 0.12f, 1.f},
                          {0.12f, 0.4f, 0.7f, 1.f},
                          {0.2f, 0.55f, 0.25f, 1.f},
                          {0.85f, 0.65f, 0.1f, 1.f}};
  if (group >= 6) {  // the balloons, floating above the park
    // Groups 6, 7 and 8 take colours 2, 3 and 0.
    const vec4 c = colours[group % 4];
    b.Add(ball, At(at + vec3(0.f, 26.f, 0.f), yaw, vec3(14.f, 16.f, 14.f)), 0, c);
    b.Add(box, At(at + vec3(0.f, 15.5f, 0.f), yaw, vec3(2.f, 1.6f, 2.f)), 0,
          vec4(0.45f, 0.3f, 0.16f, 1.f));
    b.Add(column, At(at + vec3(0.f, 8.f, 0.f), 0.f, vec3(0.15f, 16.f, 0.15f)), 0, vec4(0.3f));
    return;
  }
  if (group == 3) {  // the station: platform, roof and a carriage
    b.Add(box, At(at + vec3(0.f, 0.6f, 0.f), yaw, vec3(40.f, 1.2f, 8.f)), 0, vec4(0.5f));
    b.Add(box, At(at + vec3(0.f, 6.f, 0.f), yaw, vec3(42.f, 0.4f, 10.f)), 0,
          vec4(0.3f, 0.32f, 0.36f, 1.f));
    // Five columns, at -18, -9, 0, 9 and 18 along the platform. At turns a mesh only about its own
    // centre, so the offset from the group's centre has to be rotated by the yaw separately.
    for (int i = -2; i <= 2; ++i)
      b.Add(column,
            At(at + glm::mat3(At(vec3(0.f), yaw, vec3(1.f))) * vec3(i * 9.f, 3.f, 0.f), 0.f,
               vec3(0.4f, 6.f, 0.4f)),
            0, vec4(0.25f));
    b.Add(box,
          At(at + glm::mat3(At(vec3(0.f), yaw, vec3(1.f))) * vec3(0.f, 2.2f, 7.f), yaw,
             vec3(30.f, 3.4f, 3.f)),
          0, vec4(0.2f, 0.35f, 0.55f, 1.f));
    return;
  }
  // Containers and grandstands, a few of each.
  for (int i = 0; i < 6; ++i) {
    // Two layers of three: i % 3 picks the place along the row and i / 3 the layer. Container 4
    // lands at 0 along the row and 3.9 up, on top of container 1 at 1.3.
    const vec3 offset = glm::mat3(At(vec3(0.f), yaw, vec3(1.f))) *
                        vec3((i % 3) * 7.f - 7.f, 1.3f + (i / 3) * 2.6f, 0.f);
    // Adding the group number shifts the colours, so neighbouring groups don't start with the same
    // one.
    b.Add(box, At(at + offset, yaw, vec3(6.f, 2.6f, 2.5f)), 0, colours[(i + group) % 4]);
  }
  const vec3 stand = glm::mat3(At(vec3(0.f), yaw, vec3(1.f))) * vec3(0.f, 0.f, 8.f);
  // Each step is 1 higher and 1.2 further back than the last, so the centres climb from 0.5 to
  // 3.5.
  for (int step = 0; step < 4; ++step)
    b.Add(box,
          At(at + stand + vec3(0.f, 0.5f + step * 1.f, 0.f) +
                 glm::mat3(At(vec3(0.f), yaw, vec3(1.f))) * vec3(0.f, 0.f, step * 1.2f),
             yaw, vec3(22.f, 1.f, 1.2f)),
          0, vec4(0.6f, 0.62f, 0.66f, 1.f));
}

// The nine prop groups, each in its zone: a trigger volume over the stretch of track that
// sees it. The groups start hidden; the car's streamer shows the ones it is in.
constexpr float kZoneLength = 200.f;  // of track, around its group: short enough to stay on it

void BuildZones(Scene& scene, const RoadDesign& design) {
  auto material = std::make_shared<Material>(ShaderKind::Standard, "Drift Props");
  material->SetFloat("_Glossiness", 0.3f);
  const float length = design.path->Length();
  // The middle of the i-th ninth of the track: entry 0 sits at 1/18 of the length, entry 8 at
  // 17/18. Groups and zones both use it, which keeps a group inside the zone of the same index.
  const auto frameOf = [&](std::size_t i) {
    return design.path->At(length * (static_cast<float>(i) + 0.5f) / 9.f);
  };
  // The yaw that turns +Z onto the road's direction.
  const auto yawOf = [](const RoadFrame& f) { return std::atan2(f.forward.x, f.forward.z); };
  // The groups first: the streamer takes the first object of a group's name, and
  // "Far Hungaries" names a zone too.
  for (std::size_t i = 0; i < Lods_DriftZone::kZones.size(); ++i) {
    const auto& entry = Lods_DriftZone::kZones[i];
    const RoadFrame f = frameOf(i);
    // Even entries stand right of the road and odd ones left, 14 beyond the drivable edge.
    const float side = i % 2 == 0 ? 1.f : -1.f;
    const vec3 at = f.position + f.right * side * (design.DrivableEdge() + 14.f);
    Object& group = scene.CreateObject(std::string(entry.group));
    MeshBuilder props;
    // The props are placed in world coordinates inside the mesh, so the group's object is left
    // untransformed; moving it to the same spot would shift them twice.
    AddGroupProps(props, static_cast<int>(i), at, yawOf(f));
    group.AddComponent<MeshRenderer>(std::make_shared<Mesh>(props.Build(std::string(entry.group))),
                                     material);
  }
  Object& zones = scene.CreateObject("DriftZones");
  for (std::size_t i = 0; i < Lods_DriftZone::kZones.size(); ++i) {
    const RoadFrame f = frameOf(i);
    Object& zone = scene.CreateObject(std::string(Lods_DriftZone::kZones[i].zone), &zones);
    zone.GetTransform().SetPosition(f.position + vec3(0.f, 4.f, 0.f));
    // The transform takes degrees, while yawOf gives radians.
    zone.GetTransform().SetEulerAngles({0.f, glm::degrees(yawOf(f)), 0.f});
    zone.AddComponent<BoxCollider>(vec3(120.f, 12.f, kZoneLength)).SetTrigger(true);
  }
}

// Both calls in BuildDriftZoneScene receive this one design, so the zones are measured on the very
// path the road was built from.
const std::shared_ptr<const RoadDesign>& DriftPark() {
  static const std::shared_ptr<const RoadDesign> design =
      std::make_shared<RoadDesign>(RoadDesign::DriftPark());
  return design;
}

}  // namespace

void BuildDriftZoneScene(Scene& scene) {
  BuildDrivingScene(scene, DriftPark(), {.traffic = false, .spawnPoints = kOnlineSpawnPoints});
  BuildZones(scene, *DriftPark());
}

void BuildDesertDayScene(Scene& scene) {
  // Day and night keep separate statics, since the flag is fixed when the design is made.
  static const std::shared_ptr<const RoadDesign> design =
      std::make_shared<RoadDesign>(RoadDesign::DesertTown(false));
  BuildDrivingScene(scene, design, {.traffic = false, .spawnPoints = kOnlineSpawnPoints});
}

void BuildDesertNightScene(Scene& scene) {
  static const std::shared_ptr<const RoadDesign> design =
      std::make_shared<RoadDesign>(RoadDesign::DesertTown(true));
  BuildDrivingScene(scene, design, {.traffic = false, .spawnPoints = kOnlineSpawnPoints});
}

}  // namespace gh

/*
 * Adds the platform's services to the engine in a fixed sequence. The order of the lines matters,
 * since frame hooks run in it: a service inserted between two others also runs between them, and
 * Input goes ahead of the rest.
 */
#include "platform/vehicle/PlatformServices.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/TweenService.h"
#include "platform/ui/UISystem.h"
#include "platform/vehicle/CameraShakeService.h"
#include "platform/vehicle/VehicleControllerSettings.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace gh {

void AddPlatformServices(Engine& engine) {
  engine.Add<Input>();
  engine.Add<TweenService>();
  engine.Add<AlertDialog>();
  engine.Add<UISystem>();
  engine.Add<QualitySettings>();
  engine.Add<Renderer>();
  engine.Add<AudioSystem>();
  engine.Add<VehicleRegistry>();
  engine.Add<VehicleControllerSettings>();
  engine.Add<CameraShakeService>();
}

}  // namespace gh

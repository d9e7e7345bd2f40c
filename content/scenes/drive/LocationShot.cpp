/*
 * Each update falls through a chain of early exits, so the delay adds up from running play alone
 * and leads to a single attempt at the shot.
 */
#include "content/scenes/drive/LocationShot.h"

#include "content/scenes/drive/LocationPictures.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "session/GameCanvas.h"

namespace gh {

void LocationShot::Update() {
  if (done_ || Location < 0) return;
  LocationPictures& pictures = GetEngine().Require<LocationPictures>();
  if (pictures.HasShot(Location)) {
    done_ = true;
    return;
  }
  const GameCanvas* canvas = Canvas.Get();
  if (canvas && (canvas->Paused() || canvas->ShowingResults() || canvas->Leaving())) return;
  // Frames that returned above hold the count where it is; they do not reset it.
  running_ += GetEngine().GetTime().DeltaTime();
  if (running_ < kAfterSeconds) return;
  done_ = true;  // one try per run: a headless renderer never gives a picture
  if (Camera* camera = ShotCamera.Get()) pictures.TakeShot(Location, *camera);
}

}  // namespace gh

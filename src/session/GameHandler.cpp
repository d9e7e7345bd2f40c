/*
 * Start launches a routine that waits kDelay seconds, then requests one 1000 by 500 picture.
 */
#include "session/GameHandler.h"

#include "session/ScreenshotHandler.h"

namespace gh {

void GameHandler::Start() {
  StartRoutine(TakePicture());
}

Routine GameHandler::TakePicture() {
  co_await WaitSeconds{kDelay};
  ScreenshotHandler::TakeScreenshot_Static(GetEngine(), 1000, 500);
}

}  // namespace gh

// The driving scene's rewarded advertisement: the results panel's double control and the
// notice after a skipped advertisement.
#pragma once

namespace gh {

class GameCanvas;

void BuildRunRewards(GameCanvas& canvas);

}  // namespace gh

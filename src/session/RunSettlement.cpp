/*
 * Works out a run's result without changing its inputs: the returned bests are the stored ones,
 * raised where the run beat them.
 */
#include "session/RunSettlement.h"

#include "session/SaturatingMath.h"

namespace gh {

RunSettlement RunSettlement::Of(const RunFigures& run, const RunBests& stored) {
  RunSettlement s;
  s.earned = SaturatingAdd(run.score, run.scoreFromDistance);
  // Whole kilometres only: a distance score of 1399 gives 1, and 1400 gives 2.
  s.kilometres = run.scoreFromDistance / kMetresPerKilometreFigure;
  s.bests = stored;
  // Strictly less, so equalling a best is not a new one.
  if (s.bests.speed < run.maxSpeed) {
    s.newBestSpeed = true;
    s.bests.speed = run.maxSpeed;
  }
  if (s.bests.score < s.earned) {
    s.newBestScore = true;
    s.bests.score = s.earned;
  }
  return s;
}

}  // namespace gh

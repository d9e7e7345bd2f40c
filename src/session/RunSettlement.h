// What a finished career run is worth: coins (near-miss score plus the distance score),
// kilometres (distance score / 700) and the all-time bests it beats. Pure arithmetic,
// saturating at the 32-bit limits, shared by the results panel and its tests.
#pragma once

namespace gh {

struct RunFigures {
  int score = 0;              // near-miss score of the run
  int scoreFromDistance = 0;  // the distance figure / 500
  int maxSpeed = 0;           // km/h, whole number
};

struct RunBests {
  int score = 0;  // highest run earnings ever settled
  int speed = 0;  // highest run top speed ever settled, km/h
};

struct RunSettlement {
  static constexpr int kMetresPerKilometreFigure = 700;

  int earned = 0;      // coins credited
  int kilometres = 0;  // added to the total and to the location's record
  bool newBestSpeed = false;
  bool newBestScore = false;
  RunBests bests;  // after the run

  static RunSettlement Of(const RunFigures& run, const RunBests& stored);
};

}  // namespace gh

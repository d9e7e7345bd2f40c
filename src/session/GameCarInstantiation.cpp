/*
 * Puts the selected car into the driving scene. Start turns the chosen vehicle id into a catalogue
 * position, and CarInstantiation picks a spawn point, creates the car and hands it to PlayerCar.
 * Failures end in NoCar, which logs the reason and shows the notice.
 */
#include "session/GameCarInstantiation.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "profile/AllVehicles.h"
#include "session/CareerPanel.h"
#include "session/NetworkCarSpawner.h"
#include "session/PlayerCar.h"

namespace gh {

void GameCarInstantiation::Reflect(TypeBuilder<GameCarInstantiation>& t) {
  t.Method("CarInstantiation", &GameCarInstantiation::CarInstantiation)
      .Field("THECAR", &GameCarInstantiation::THECAR)
      .Field("CarsPositions", &GameCarInstantiation::CarsPositions)
      .Field("randomPos", &GameCarInstantiation::randomPos);
}

void GameCarInstantiation::Start() {
  Engine& engine = GetEngine();
  const AllVehicles& catalogue = AllVehicles::Instance(engine);
  const int chosen = AllVehicles::Choosen(engine);
  for (int position = 0; position < catalogue.Count(); ++position) {
    // An id is not a position: if the entry with the chosen id sits third, CarInstantiation gets
    // 2.
    if (catalogue.Data[static_cast<std::size_t>(position)].vehicleID == chosen) {
      CarInstantiation(position);
      return;
    }
  }
  NoCar("the selected car is not in the catalogue");
}

void GameCarInstantiation::NoCar(const char* why) {
  Log::Warning("GameCarInstantiation: no car: ", why);
  if (Object* notice = NoCarNotice.Get()) notice->SetActive(true);
}

void GameCarInstantiation::CarInstantiation(int index) {
  Engine& engine = GetEngine();
  const AllVehicles& catalogue = AllVehicles::Instance(engine);
  if (!catalogue.IsPosition(index)) return NoCar("no such catalogue position");
  // The old car goes before the new one is tried, so a failure further down leaves THECAR empty.
  if (Object* old = THECAR.Get()) {
    GetScene().Destroy(*old);
    THECAR.Reset();
  }
  // Empty references are dropped, so randomPos indexes this list and not CarsPositions: if the
  // second of three is empty, randomPos 1 means the third.
  std::vector<Object*> points;
  for (const Ref<Object>& p : CarsPositions)
    if (Object* o = p.Get()) points.push_back(o);
  if (points.empty()) return NoCar("the scene has no spawn point");
  randomPos = engine.GetRandom().Range(0, static_cast<int>(points.size()));
  const Transform& spawn = points[static_cast<std::size_t>(randomPos)]->GetTransform();
  const std::string& path = catalogue.Data[static_cast<std::size_t>(index)].vehicleDirName;

  Object* car = nullptr;
  const NetworkCarSpawner* network = engine.Find<NetworkCarSpawner>();
  // Without a spawner, or with its spawn function unset, an online game creates the car locally.
  if (CareerPanel::isOnlineGame(engine) && network && network->spawn) {
    car = network->spawn(GetScene(), path, spawn.Position() + glm::vec3(0.f, 1.f, 0.f),
                         spawn.Rotation());
  } else {
    car = GetScene().Instantiate(path, spawn.Position(), spawn.Rotation());
  }
  if (!car) return NoCar("its template did not load");
  THECAR = car;
  PlayerCar::Register(engine, *car);
}

}  // namespace gh

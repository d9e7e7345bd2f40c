/*
 * Keeps one catalogue car on the stand and the stored selection in step with it. Start finds the
 * selected car; OnNext and OnPrev work out a position and hand it to PageTo, which hides the
 * controls, spawns the car and then lets NextAndPrev store the selection and bring the controls
 * back. CarIndex links these steps: CarInstantiation does not set it, so whoever spawns a car must
 * also update it before NextAndPrev runs.
 */
#include "lobby/CarManager.h"

#include <algorithm>

#include "lobby/CarsPropertiesUI.h"
#include "lobby/LobbyPanels.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "profile/AllVehicles.h"

namespace gh {

namespace {

void Show(const Ref<Object>& object, bool shown) {
  if (Object* o = object.Get()) o->SetActive(shown);
}

}  // namespace

int CarManager::CatalogueCount() {
  return AllVehicles::Instance(GetEngine()).Count();
}

void CarManager::Start() {
  Engine& engine = GetEngine();
  const AllVehicles& catalogue = AllVehicles::Instance(engine);
  // The loop below accepts only a bought car, so the first entry is marked as bought before the
  // search.
  if (!catalogue.Data.empty()) catalogue.Data.front().SetBought(engine, true);
  const int chosen = AllVehicles::Choosen(engine);
  CarIndex = chosen;
  for (int i = 0; i < catalogue.Count(); ++i) {
    const AllVehiclesDatas& entry = catalogue.Data[static_cast<std::size_t>(i)];
    if (entry.vehicleID == chosen && entry.isBought(engine)) {
      CarInstantiation(i);
      CarIndex = i;
    }
  }
  if (!THECAR) Log::Warning("garage: the selected car ", chosen, " is not in the catalogue");
}

void CarManager::CarInstantiation(int index) {
  Engine& engine = GetEngine();
  const AllVehicles& catalogue = AllVehicles::Instance(engine);
  // Checked before the old car is destroyed, so a refused position leaves the present car
  // standing.
  if (!catalogue.IsPosition(index)) {
    Log::Warning("garage: no car at position ", index);
    return;
  }
  if (Object* old = THECAR.Get()) GetScene().Destroy(*old);
  THECAR.Reset();

  const AllVehiclesDatas& entry = catalogue.Data[static_cast<std::size_t>(index)];
  const Object* stand = CarsPosition.Get();
  const glm::vec3 position = stand ? stand->GetTransform().Position() : glm::vec3(0.f);
  const glm::quat rotation = stand ? stand->GetTransform().Rotation() : glm::quat(1, 0, 0, 0);
  Object* car = GetScene().Instantiate(entry.vehicleDirName, position, rotation);
  THECAR = car;
  if (Text* name = CarNameText.Get()) name->text = car ? entry.vehicleName : std::string();
  VehicleController* controller = car ? car->GetComponent<VehicleController>() : nullptr;
  if (controller) controller->SetEngineRunning(false);
  if (CarsPropertiesUI* stats = CarsPropertiesUI_Script.Get()) {
    // The new figures arrive after a short delay, so OFF_ON restarts the lines before SetStats has
    // written them.
    stats->SetStats(car);
    stats->OFF_ON();
  }
  // Called once the new car has been spawned, so the assets it uses count as in use.
  engine.GetResources().ReleaseUnusedAssets();
  if (controller) {
    // On display: player input does not drive it, and the front wheels stand turned.
    controller->SetExternallyControlled(true);
    controller->SetSteerInput(0.5f);
  }
}

void CarManager::PageTo(int index) {
  NextAndPrev_0();
  // Must be set before NextAndPrev, which reads it to decide which car is stored as the selection.
  CarIndex = index;
  CarInstantiation(CarIndex);
  NextAndPrev();
}

void CarManager::OnNext() {
  const int count = CatalogueCount();
  if (count == 0) return;
  if (CarIndex < 0 || CarIndex >= count) {  // a selection that matched no car
    // With 10 cars and CarIndex 40, clamp(41, 0, 9) gives 9, the last car; with CarIndex -3 it
    // gives 0, the first.
    PageTo(std::clamp(CarIndex + 1, 0, count - 1));
    return;
  }
  if (CarIndex >= count - 1) return;
  PageTo(CarIndex + 1);
}

void CarManager::OnPrev() {
  const int count = CatalogueCount();
  if (count == 0) return;
  if (CarIndex < 0 || CarIndex >= count) {
    PageTo(std::clamp(CarIndex - 1, 0, count - 1));
    return;
  }
  if (CarIndex <= 0) return;
  PageTo(CarIndex - 1);
}

void CarManager::NextAndPrev_0() {
  Show(StudioButton, false);
  Show(UpgradeButton, false);
  Show(NextIcon, false);
}

void CarManager::NextAndPrev() {
  Engine& engine = GetEngine();
  const AllVehicles& catalogue = AllVehicles::Instance(engine);
  // Also covers an empty catalogue and a stored ID that is no valid position; the stored selection
  // is then left as it was.
  if (!catalogue.IsPosition(CarIndex)) {
    // No car on show: nothing to edit, select or drive.
    NextAndPrev_0();
    if (Button* next = NextButton.Get()) next->interactable = false;
    return;
  }
  const AllVehiclesDatas& entry = catalogue.Data[static_cast<std::size_t>(CarIndex)];
  Show(StudioButton, true);
  Show(UpgradeButton, true);
  Show(NextIcon, true);
  AllVehicles::SetChoosen(engine, entry.vehicleID);
  if (auto* career = dynamic_cast<ICareerPanel*>(CareerPanel_Script.Get()))
    if (Text* name = career->CarNameText()) name->text = entry.vehicleName;
  if (Button* next = NextButton.Get()) {
    next->interactable = true;
    next->SetEnabled(true);
  }
}

void CarManager::Reflect(TypeBuilder<CarManager>& t) {
  t.Method("OnNext", &CarManager::OnNext)
      .Method("OnPrev", &CarManager::OnPrev)
      .Method("NextAndPrev", &CarManager::NextAndPrev)
      .Method("CarInstantiation", &CarManager::CarInstantiation)
      .Field("CarIndex", &CarManager::CarIndex)
      .Field("THECAR", &CarManager::THECAR)
      .Field("CarsPosition", &CarManager::CarsPosition)
      .Getter("CarName", [](const CarManager* c) -> nlohmann::json {
        // Null stands for an empty stand, both before the first spawn and after a failed one.
        if (!c || !c->THECAR) return nullptr;
        return c->THECAR->Name();
      });
}

}  // namespace gh

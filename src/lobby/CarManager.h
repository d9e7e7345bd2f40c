// The garage browser: shows one catalogue car at a time on the car stand, pages through
// the catalogue (stopping at both ends) and makes the car on show the selected car.
// Each spawn loads the car's template on demand and releases what is no longer used.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class Button;
class CarsPropertiesUI;
class Text;

class CarManager : public Component {
  GH_COMPONENT(CarManager)

 public:
  // --- fields set in the scene
  Ref<Object> CarsPosition;  // the stand: its position and rotation are used
  Ref<Object> THECAR;        // the car on show
  int CarIndex = 0;          // its catalogue position (the stored ID while none matched)
  Ref<Object> StudioButton;
  Ref<Object> UpgradeButton;
  Ref<Object> NextIcon;
  Ref<Button> NextButton;             // on to the career panel
  Ref<Component> CareerPanel_Script;  // an ICareerPanel when the career panel is there
  Ref<CarsPropertiesUI> CarsPropertiesUI_Script;
  Ref<Text> CarNameText;  // the garage's own display of the car's name

  // Shows the car at catalogue position `index` (positions outside the catalogue are
  // refused with a log line).
  void CarInstantiation(int index);
  // Paging: one position on, or back; nothing at the ends. From a selection that matched
  // no car, paging goes to the nearest valid position.
  void OnNext();
  void OnPrev();
  // The controls and the selection for the car at CarIndex.
  void NextAndPrev();
  // Hides the controls while the car changes.
  void NextAndPrev_0();

  void Start() override;

  static void Reflect(TypeBuilder<CarManager>& t);

 private:
  void PageTo(int index);
  int CatalogueCount();
};

}  // namespace gh

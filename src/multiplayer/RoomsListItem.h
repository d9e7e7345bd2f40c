// One row view of the room list: shows a room's name, player count and map, and tells the
// list when it is tapped.
#pragma once

#include <functional>

#include "multiplayer/RoomsListData.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class Text;
class UIImage;

class RoomsListItem : public Component {
  GH_COMPONENT(RoomsListItem)
 public:
  // --- widgets, set on the row template
  Ref<Text> roomName;
  Ref<Text> playersCount;
  Ref<UIImage> sceneImage;
  Ref<Text> sceneName;

  RoomsListData listData;
  std::function<void(const RoomsListData&)> roomSelected;

  // Shows `row` ("3/10" for three players in a room of ten).
  void SetData(const RoomsListData& row);
  // The row's button: hands its row to `roomSelected`.
  void ItemClicked();

  static void Reflect(TypeBuilder<RoomsListItem>& t);
};

}  // namespace gh

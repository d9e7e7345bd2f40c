/*
 * Fills the widgets of one room row and passes the row on when it is tapped; a widget that is not
 * set is skipped.
 */
#include "multiplayer/RoomsListItem.h"

#include <string>

#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"

namespace gh {

void RoomsListItem::Reflect(TypeBuilder<RoomsListItem>& t) {
  t.Method("ItemClicked", &RoomsListItem::ItemClicked)
      .Getter("roomName", [](const RoomsListItem* i) -> nlohmann::json {
        return i ? nlohmann::json(i->listData.roomName) : nlohmann::json(nullptr);
      });
}

void RoomsListItem::SetData(const RoomsListData& row) {
  // The whole row is copied because ItemClicked hands it on later, and it carries fields no widget
  // shows, such as the map index.
  listData = row;
  if (Text* t = roomName.Get()) t->text = row.roomName;
  if (Text* t = sceneName.Get()) t->text = row.mapName;
  if (UIImage* image = sceneImage.Get()) image->texture = row.mapSprite;
  if (Text* t = playersCount.Get())
    t->text = std::to_string(row.playerCount) + "/" + std::to_string(row.maxPlayers);
}

void RoomsListItem::ItemClicked() {
  if (roomSelected) roomSelected(listData);
}

}  // namespace gh

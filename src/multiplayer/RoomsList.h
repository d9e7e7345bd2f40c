// The room browser's list: hands its rows to the recycling list view, one pooled row view
// per room in sight, each row `rowHeight` high, and passes a tapped row on.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "multiplayer/RoomsListData.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RecyclingListView.h"

namespace gh {

class Template;

class RoomsList : public Component, public IRecyclingListViewDataSource {
  GH_COMPONENT(RoomsList)
 public:
  std::vector<RoomsListData> roomsListDatas;
  float rowHeight = 77.f;
  std::function<void(const RoomsListData&)> roomSelected;

  // --- set in the scene
  Ref<RecyclingListView> listView;
  std::shared_ptr<Template> rowTemplate;  // carries a RoomsListItem on its root

  // Stores the rows and redraws.
  void SetListData(std::vector<RoomsListData> rows);
  // Makes this list the view's data source and reloads it.
  void UpdateList();
  void RoomSelected(const RoomsListData& row);

  // --- the list view's questions
  int GetNumberOfCells(RecyclingListView& view) override;
  float GetCellSize(RecyclingListView& view, int row) override;
  Object* GetCellView(RecyclingListView& view, int row) override;

  static void Reflect(TypeBuilder<RoomsList>& t);
};

}  // namespace gh

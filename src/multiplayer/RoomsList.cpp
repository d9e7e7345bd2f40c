/*
 * Feeds room rows to a recycling list view. SetListData stores the rows and reloads the view,
 * which then asks back for the number of cells, their height and each cell; a tap on a cell
 * returns through RoomSelected to the owner's callback.
 */
#include "multiplayer/RoomsList.h"

#include "multiplayer/RoomsListItem.h"
#include "platform/core/Object.h"

namespace gh {

void RoomsList::Reflect(TypeBuilder<RoomsList>& t) {
  t.Field("rowHeight", &RoomsList::rowHeight);
}

void RoomsList::SetListData(std::vector<RoomsListData> rows) {
  roomsListDatas = std::move(rows);
  UpdateList();
}

void RoomsList::UpdateList() {
  RecyclingListView* view = listView.Get();
  if (view == nullptr) return;
  view->SetDataSource(this);
  view->ReloadData();
}

void RoomsList::RoomSelected(const RoomsListData& row) {
  if (roomSelected) roomSelected(row);
}

int RoomsList::GetNumberOfCells(RecyclingListView&) {
  return static_cast<int>(roomsListDatas.size());
}

float RoomsList::GetCellSize(RecyclingListView&, int) {
  return rowHeight;
}

Object* RoomsList::GetCellView(RecyclingListView& view, int row) {
  if (row < 0 || row >= GetNumberOfCells(view)) return nullptr;
  Object& cell = view.DequeueCell(rowTemplate);
  RoomsListItem* item = cell.GetComponent<RoomsListItem>();
  if (item == nullptr) return &cell;
  item->SetData(roomsListDatas[static_cast<std::size_t>(row)]);
  // Cells are pooled and may have shown another room before, so data and callback are both set
  // each time one is handed out.
  item->roomSelected = [this](const RoomsListData& data) { RoomSelected(data); };
  return &cell;
}

}  // namespace gh

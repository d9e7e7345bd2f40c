// A vertical scrolling list that only keeps views for the rows in sight: a data source
// answers the number of rows, each row's height and a view for a row (usually a pooled
// one from DequeueCell); rows leaving the viewport go back to the pool. Scrolled by
// dragging and by the mouse wheel. Without a data source it shows nothing. It clips its
// rows to its own rectangle and, without a graphic of its own, adds a transparent one.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace gh {

class RecyclingListView;
class Template;

class IRecyclingListViewDataSource {
 public:
  virtual ~IRecyclingListViewDataSource() = default;
  virtual int GetNumberOfCells(RecyclingListView& view) = 0;
  virtual float GetCellSize(RecyclingListView& view, int row) = 0;  // height, canvas units
  // The view showing `row`; it is placed and sized by the list. Null leaves the row empty.
  virtual Object* GetCellView(RecyclingListView& view, int row) = 0;
};

class RecyclingListView : public Component,
                          public IBeginDragHandler,
                          public IDragHandler,
                          public IEndDragHandler,
                          public IScrollHandler {
  GH_COMPONENT(RecyclingListView)

 public:
  float scrollSensitivity = 60.f;  // canvas units per wheel step
  float spacing = 0.f;             // between rows

  // A source that is a component is watched: once it is destroyed the list is empty.
  void SetDataSource(IRecyclingListViewDataSource* source);
  IRecyclingListViewDataSource* DataSource() const;
  // Asks the source again for everything and redraws the rows in sight.
  void ReloadData();

  // A view for a row from the pool of `cellTemplate`, or a new spawn of it.
  Object& DequeueCell(const std::shared_ptr<Template>& cellTemplate);

  // --- scrolling: 0 shows the first row at the top
  float ScrollOffset() const { return scroll_; }
  void SetScrollOffset(float offset);
  float ContentHeight() const { return contentHeight_; }
  float ViewportHeight() const;

  // --- what is shown
  Object* Content() const { return content_.Get(); }
  std::vector<int> VisibleRows() const;
  Object* CellForRow(int row) const;
  std::size_t PooledCount() const;

  void Awake() override;
  void LateUpdate() override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;

 private:
  struct Cell {
    int row;
    Ref<Object> view;
  };
  void EnsureContent();
  void Layout();
  void Recycle(Object& view);
  void RecycleAll();
  float MaxScroll() const;

  IRecyclingListViewDataSource* source_ = nullptr;
  Ref<Component> sourceComponent_;
  bool sourceIsComponent_ = false;
  Ref<Object> content_;
  std::vector<float> rowTops_;  // offset of each row's top from the content's top
  std::vector<float> rowHeights_;
  float contentHeight_ = 0.f;
  float scroll_ = 0.f;
  std::vector<Cell> visible_;
  std::map<std::string, std::vector<Ref<Object>>> pool_;  // by template name
  std::map<const Object*, std::string> poolOf_;
};

}  // namespace gh

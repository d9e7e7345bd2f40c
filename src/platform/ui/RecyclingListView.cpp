/*
 * Measures the rows once in ReloadData, then on each scroll change places views just for those
 * that cross the viewport. Layout is where it comes together: it moves the content object by the
 * scroll offset, recycles the rows that left and asks the data source for those that came in,
 * which can answer through DequeueCell. The stored tops and heights stay until the next reload or
 * the loss of the source, so changed data needs a ReloadData to show.
 */
#include "platform/ui/RecyclingListView.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"

namespace gh {
namespace {

RectTransform& EnsureRect(Object& o) {
  if (auto* rt = o.GetComponent<RectTransform>()) return *rt;
  return o.AddComponent<RectTransform>();
}

}  // namespace

void RecyclingListView::Awake() {
  if (!GetComponent<RectMask>()) GetObject().AddComponent<RectMask>();
  // Drags that start between or beside the rows need something to land on.
  if (!GetComponent<Graphic>()) GetObject().AddComponent<UIImage>().color = glm::vec4(0.f);
  EnsureContent();
}

// Also called from ReloadData and DequeueCell, so both work before Awake has run. The content
// hangs from the viewport's top edge and spans its width, so a greater height extends it
// downwards.
void RecyclingListView::EnsureContent() {
  if (content_) return;
  Object& content = GetScene().CreateObject("Content", &GetObject());
  RectTransform& rt = content.AddComponent<RectTransform>();
  rt.anchorMin = {0.f, 1.f};
  rt.anchorMax = {1.f, 1.f};
  rt.pivot = {0.5f, 1.f};
  rt.anchoredPosition = {0.f, 0.f};
  rt.sizeDelta = {0.f, 0.f};
  content_ = &content;
}

void RecyclingListView::SetDataSource(IRecyclingListViewDataSource* source) {
  source_ = source;
  // The raw pointer can't tell whether its object still exists. If the source is also a component,
  // the Ref beside it empties on destruction and DataSource then answers null; any other source
  // has to outlive the list or be replaced first. The rows aren't reloaded here.
  auto* component = dynamic_cast<Component*>(source);
  sourceIsComponent_ = component != nullptr;
  sourceComponent_.Reset(component);
}

IRecyclingListViewDataSource* RecyclingListView::DataSource() const {
  if (sourceIsComponent_ && !sourceComponent_) return nullptr;
  return source_;
}

void RecyclingListView::ReloadData() {
  EnsureContent();
  // Done before Layout requests views, so the old ones are already back in the pool for reuse.
  RecycleAll();
  rowTops_.clear();
  rowHeights_.clear();
  contentHeight_ = 0.f;
  if (IRecyclingListViewDataSource* source = DataSource()) {
    const int count = std::max(0, source->GetNumberOfCells(*this));
    for (int row = 0; row < count; ++row) {
      const float h = std::max(0.f, source->GetCellSize(*this, row));
      rowTops_.push_back(contentHeight_);
      rowHeights_.push_back(h);
      // Spacing goes between rows but not after the last: heights 40, 60 and 50 with a spacing of
      // 10 give tops 0, 50 and 120 and a content height of 170.
      contentHeight_ += h + (row + 1 < count ? spacing : 0.f);
    }
  }
  // A reload keeps the scroll position unless the list became too short for it.
  scroll_ = std::clamp(scroll_, 0.f, MaxScroll());
  Layout();
}

Object& RecyclingListView::DequeueCell(const std::shared_ptr<Template>& cellTemplate) {
  EnsureContent();
  const std::string key = cellTemplate ? cellTemplate->Name() : std::string();
  auto& pool = pool_[key];
  while (!pool.empty()) {
    Ref<Object> ref = pool.back();
    pool.pop_back();
    // Pooled views may have been destroyed meanwhile; those entries are dropped and the search
    // goes on.
    if (Object* o = ref.Get(); o && !o->IsMarkedForDestruction()) {
      o->SetActive(true);
      return *o;
    }
  }
  Object& view = GetScene().Instantiate(cellTemplate, {}, glm::quat(1, 0, 0, 0), content_.Get());
  // Remembers the pool for Recycle, which gets just the view and not its template.
  poolOf_[&view] = key;
  return view;
}

void RecyclingListView::Recycle(Object& view) {
  view.SetActive(false);
  auto it = poolOf_.find(&view);
  if (it == poolOf_.end()) return;  // not one of ours: just hidden
  pool_[it->second].emplace_back(&view);
}

void RecyclingListView::RecycleAll() {
  for (const Cell& c : visible_)
    if (Object* v = c.view.Get()) Recycle(*v);
  visible_.clear();
}

float RecyclingListView::ViewportHeight() const {
  const auto* rt = GetComponent<RectTransform>();
  return rt ? rt->LocalRect().Height() : 0.f;
}

float RecyclingListView::MaxScroll() const {
  return std::max(0.f, contentHeight_ - ViewportHeight());
}

void RecyclingListView::SetScrollOffset(float offset) {
  const float clamped = std::clamp(offset, 0.f, MaxScroll());
  if (clamped == scroll_) return;
  scroll_ = clamped;
  Layout();
}

void RecyclingListView::Layout() {
  Object* content = content_.Get();
  if (!content) return;
  IRecyclingListViewDataSource* source = DataSource();
  if (!source) {
    RecycleAll();
    rowTops_.clear();
    rowHeights_.clear();
    contentHeight_ = 0.f;
  }
  auto& crt = EnsureRect(*content);
  crt.sizeDelta = {0.f, contentHeight_};
  // The content is anchored at the top with y pointing up, so a positive offset lifts it and
  // brings later rows into view.
  crt.anchoredPosition = {0.f, scroll_};
  if (!source) return;

  const float top = scroll_;
  const float bottom = scroll_ + ViewportHeight();
  auto inView = [&](int row) {
    const auto r = static_cast<std::size_t>(row);
    // Strict on both edges, so a row that merely touches the viewport is out. With scroll 50 and a
    // height of 100, rows at 0 to 40, 50 to 110 and 120 to 170 give the last two.
    return r < rowTops_.size() && rowTops_[r] + rowHeights_[r] > top && rowTops_[r] < bottom;
  };
  // Rows that left the viewport go back to the pool.
  std::vector<Cell> keep;
  // Recycled before new rows are requested, so a view that scrolled out at one end can return at
  // the other within the same pass.
  for (const Cell& c : visible_) {
    Object* v = c.view.Get();
    if (!v) continue;
    if (inView(c.row)) {
      keep.push_back(c);
    } else {
      Recycle(*v);
    }
  }
  visible_ = std::move(keep);
  for (int row = 0; row < static_cast<int>(rowTops_.size()); ++row) {
    if (!inView(row)) continue;
    // A row that is already shown keeps its view and position and isn't asked for again.
    if (std::any_of(visible_.begin(), visible_.end(), [&](const Cell& c) { return c.row == row; }))
      continue;
    Object* view = source->GetCellView(*this, row);
    // Not recorded as visible, so the source is asked for this row again at the next layout.
    if (!view) continue;
    if (view->Parent() != content) view->GetTransform().SetParent(&content->GetTransform(), false);
    view->SetActive(true);
    RectTransform& rt = EnsureRect(*view);
    rt.anchorMin = {0.f, 1.f};
    rt.anchorMax = {1.f, 1.f};
    rt.pivot = {0.5f, 1.f};
    rt.anchoredPosition = {0.f, -rowTops_[static_cast<std::size_t>(row)]};
    rt.sizeDelta = {0.f, rowHeights_[static_cast<std::size_t>(row)]};
    visible_.push_back({row, Ref<Object>(view)});
  }
}

void RecyclingListView::LateUpdate() {
  // The list gets no call when its source is destroyed, so this check clears the rows left behind.
  if (sourceIsComponent_ && !sourceComponent_ && !visible_.empty()) Layout();
  // The viewport may have changed size with the window.
  const float clamped = std::clamp(scroll_, 0.f, MaxScroll());
  if (clamped != scroll_) SetScrollOffset(clamped);
}

std::vector<int> RecyclingListView::VisibleRows() const {
  std::vector<int> rows;
  for (const Cell& c : visible_)
    if (c.view) rows.push_back(c.row);
  // Layout appends new rows behind the kept ones, so after scrolling up visible_ is out of row
  // order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

Object* RecyclingListView::CellForRow(int row) const {
  for (const Cell& c : visible_)
    if (c.row == row) return c.view.Get();
  return nullptr;
}

std::size_t RecyclingListView::PooledCount() const {
  std::size_t n = 0;
  for (const auto& [key, list] : pool_)
    for (const auto& ref : list)
      if (ref) ++n;
  return n;
}

void RecyclingListView::OnBeginDrag(PointerEventData&) {}

void RecyclingListView::OnDrag(PointerEventData& data) {
  const auto* rt = GetComponent<RectTransform>();
  // Pointer movement is divided by the scale to get the list's own units: at a scale of 2, a drag
  // of 10 scrolls by 5.
  const float unitsPerPixel = rt ? 1.f / std::max(1e-6f, rt->Geometry().unitScale.y) : 1.f;
  SetScrollOffset(scroll_ + data.delta.y * unitsPerPixel);
}

void RecyclingListView::OnEndDrag(PointerEventData&) {}

void RecyclingListView::OnScroll(PointerEventData& data) {
  // A positive wheel delta scrolls back towards the first row; at the default sensitivity one step
  // is 60 units.
  SetScrollOffset(scroll_ - data.scrollDelta * scrollSensitivity);
}

}  // namespace gh

// A component that records every pointer event it receives, for routing tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace gh::test {

// Each handler adds one entry made of the object's name, a dot and the event, so a press on an
// object named "A" adds "A.Down". Nothing is merged: two presses give two entries.
class PointerProbe : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
  GH_COMPONENT(PointerProbe)

 public:
  // The journal is kept by reference, so it must outlive the probe. Several probes can share one,
  // which puts the events of different objects in a single order.
  explicit PointerProbe(std::vector<std::string>& journal) : journal_(journal) {}
  void OnPointerEnter(PointerEventData&) override { Log("Enter"); }
  void OnPointerExit(PointerEventData&) override { Log("Exit"); }
  void OnPointerDown(PointerEventData&) override { Log("Down"); }
  void OnPointerUp(PointerEventData&) override { Log("Up"); }
  void OnPointerClick(PointerEventData&) override { Log("Click"); }

 protected:
  void Log(const char* what) { journal_.push_back(GetObject().Name() + "." + what); }
  std::vector<std::string>& journal_;
};

// A drag area: takes presses and drags only.
class DragProbe : public Component,
                  public IPointerDownHandler,
                  public IPointerUpHandler,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler {
  GH_COMPONENT(DragProbe)

 public:
  explicit DragProbe(std::vector<std::string>& journal) : journal_(journal) {}
  void OnPointerDown(PointerEventData&) override { Log("Down"); }
  void OnPointerUp(PointerEventData&) override { Log("Up"); }
  void OnBeginDrag(PointerEventData&) override { Log("BeginDrag"); }
  void OnDrag(PointerEventData& d) override {
    // Deltas are summed even when no entry is written below, and the sum carries over from one
    // drag to the next.
    moved += d.delta;
    // A run of moves gives one "Drag" entry; an entry from another probe in between lets the next
    // move log again. The empty check comes first because back() on an empty vector is undefined.
    if (journal_.empty() || journal_.back() != GetObject().Name() + ".Drag") Log("Drag");
  }
  void OnEndDrag(PointerEventData&) override { Log("EndDrag"); }
  glm::vec2 moved{0.f};

 private:
  void Log(const char* what) { journal_.push_back(GetObject().Name() + "." + what); }
  std::vector<std::string>& journal_;
};

}  // namespace gh::test

// A modal message with a title and one button, drawn over everything as an overlay built
// in code ("AlertDialog" with "Title", "Message" and "OkButton"). Every alert is also
// recorded, so tests and the automation driver can read what the player was told.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Ref.h"

namespace gh {

class Engine;
class Object;

struct AlertRecord {
  std::string title;
  std::string message;
  std::string button;
};

class AlertDialog : public EngineService {
 public:
  static constexpr int kSortingOrder = 32000;

  explicit AlertDialog(Engine& engine);

  // Shows the alert in the active scene; while another is up, it waits for that one.
  void Show(std::string title, std::string message, std::string button = "OK",
            std::function<void()> onDismiss = {});
  bool IsShowing() const;
  // The alert on screen, or null.
  const AlertRecord* Current() const;
  // Every alert shown or waiting, oldest first.
  const std::vector<AlertRecord>& History() const { return history_; }
  // As pressing the button: closes the alert and shows the next one waiting.
  void Dismiss();
  Object* Overlay() const { return overlay_.Get(); }

  void SceneUnloading(Scene& scene) override;

 private:
  struct Pending {
    AlertRecord record;
    std::function<void()> onDismiss;
  };
  void Open(Pending pending);

  Engine& engine_;
  std::vector<AlertRecord> history_;
  std::deque<Pending> waiting_;
  bool showing_ = false;
  Pending current_;
  Ref<Object> overlay_;
};

}  // namespace gh

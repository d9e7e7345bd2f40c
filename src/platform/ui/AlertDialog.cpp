/*
 * Shows one modal alert at a time and queues the others in order. Show either opens an alert or
 * adds it to waiting_; the button leads to Dismiss, which closes the current one, runs its
 * callback and opens the next. The state lives in showing_, overlay_ and current_, which change
 * together.
 */
#include "platform/ui/AlertDialog.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"

namespace gh {

AlertDialog::AlertDialog(Engine& engine) : engine_(engine) {}

void AlertDialog::Show(std::string title, std::string message, std::string button,
                       std::function<void()> onDismiss) {
  Pending p{{std::move(title), std::move(message), std::move(button)}, std::move(onDismiss)};
  // Every alert is recorded when requested, including those that wait. The copy must be taken
  // before `p` is moved on.
  history_.push_back(p.record);
  Log::Info("alert: ", p.record.title, ": ", p.record.message);
  if (IsShowing()) {
    waiting_.push_back(std::move(p));
    return;
  }
  Open(std::move(p));
}

bool AlertDialog::IsShowing() const {
  // Both are needed: the flag alone would stay true if the overlay were destroyed from elsewhere.
  return showing_ && overlay_;
}

const AlertRecord* AlertDialog::Current() const {
  // Points into current_, so it is good only until the alert closes.
  return IsShowing() ? &current_.record : nullptr;
}

void AlertDialog::Open(Pending p) {
  Scene* scene = engine_.ActiveScene();
  if (!scene) {
    Log::Warning("alert '", p.record.title, "' has no scene to show in");
    return;
  }
  // Set before the widgets are made, because their texts are read from current_.
  current_ = std::move(p);
  showing_ = true;

  Object& root = UIFactory::CreateCanvas(*scene, "AlertDialog", kSortingOrder);
  // The dim backdrop takes every press: the dialog is modal.
  UIFactory::CreatePanel(*scene, "Blocker", &root, glm::vec4(0.f, 0.f, 0.f, 0.6f));
  Object& panel =
      UIFactory::CreateImage(*scene, "Panel", &root, glm::vec4(0.95f, 0.95f, 0.95f, 1.f));
  panel.GetComponent<RectTransform>()->sizeDelta = {900.f, 480.f};

  Object& title = UIFactory::CreateText(*scene, "Title", &panel, current_.record.title, 48);
  auto* trt = title.GetComponent<RectTransform>();
  trt->Place({0.5f, 1.f}, {0.f, -30.f}, {820.f, 80.f});
  title.GetComponent<Text>()->alignment = TextAnchor::MiddleCenter;
  title.GetComponent<Text>()->fontStyle = FontStyle::Bold;
  title.GetComponent<Text>()->color = glm::vec4(0.f, 0.f, 0.f, 1.f);

  Object& message = UIFactory::CreateText(*scene, "Message", &panel, current_.record.message, 34);
  message.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.f, 20.f}, {820.f, 220.f});
  message.GetComponent<Text>()->alignment = TextAnchor::MiddleCenter;
  message.GetComponent<Text>()->color = glm::vec4(0.f, 0.f, 0.f, 1.f);

  Object& ok = UIFactory::CreateButton(*scene, "OkButton", &panel, current_.record.button, 36);
  ok.GetComponent<RectTransform>()->Place({0.5f, 0.f}, {0.f, 30.f}, {300.f, 90.f});
  // Captures this object, which must therefore outlive the button.
  ok.GetComponent<Button>()->onClick.AddListener([this] { Dismiss(); });
  overlay_ = &root;
}

void AlertDialog::Dismiss() {
  // A second press on the same alert does nothing.
  if (!showing_) return;
  showing_ = false;
  if (Object* o = overlay_.Get()) {
    o->SetActive(false);
    o->GetScene().Destroy(*o);
  }
  overlay_.Reset();
  // The callback is moved out and the state cleared before it runs, so it may call Show itself. If
  // it does, showing_ is true again and the queue waits for that alert.
  auto onDismiss = std::move(current_.onDismiss);
  current_ = {};
  if (onDismiss) onDismiss();
  if (!waiting_.empty() && !showing_) {
    Pending next = std::move(waiting_.front());
    waiting_.pop_front();
    Open(std::move(next));
  }
}

void AlertDialog::SceneUnloading(Scene& scene) {
  // The overlay goes with its scene; the alert counts as closed, the waiting ones drop.
  if (Object* o = overlay_.Get(); o && &o->GetScene() == &scene) {
    showing_ = false;
    overlay_.Reset();
    current_ = {};
    waiting_.clear();
  }
}

}  // namespace gh

// The loading screen's contents: the picture of the place being loaded and a bar that
// fills over the loading fade and the wait before the scene changes (the change itself
// happens in one step). The place is the one the career panel or the driving screen is
// leaving for.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace gh {

class CareerPanel;
class GameCanvas;
class Object;
class Scene;
class Text;
class UIImage;

class LoadingScreen : public Component {
  GH_COMPONENT(LoadingScreen)
 public:
  static constexpr float kExpectedSeconds = 1.3f;  // fade and wait before the change

  Ref<UIImage> Picture;
  Ref<UIImage> Bar;  // filled
  Ref<Text> PlaceText;
  Ref<GameCanvas> Canvas;  // one of the two says where to
  Ref<CareerPanel> Panel;

  // Lays the contents out on the (full-screen) loading panel: the picture as `car2` (its
  // own canvas group fades in with the panel), the place's name, the bar and LOADING.
  static LoadingScreen& Build(Scene& scene, Object& panel);

  void OnEnable() override;
  void Update() override;

  // The picture and name shown for a scene.
  static int PictureOf(const std::string& scene);
  static const char* NameOf(const std::string& scene);

 private:
  void ShowPlace();
  float shown_ = 0.f;
  std::string place_;
};

}  // namespace gh

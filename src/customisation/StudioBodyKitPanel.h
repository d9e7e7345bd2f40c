// The studio's body-kit tab: no spoiler, the car's own or one of three add-on spoilers;
// one of three scoops (picking the shown scoop again drops it); and one palette that
// paints whichever of the two was picked last.
#pragma once

namespace gh {

class Object;
class Studio;

class StudioBodyKitPanel {
 public:
  static constexpr int kNoSpoiler = 0;
  static constexpr int kOwnSpoiler = 1;
  static constexpr int kFirstAddOn = 2;  // spoiler picks 2..4 are add-ons 0..2

  explicit StudioBodyKitPanel(Studio& studio) : s_(studio) {}

  void Spoiler(int index);
  void Scoop(int index);
  void ExtraColour(int index);
  void SpoilerColour(int index);
  void ScoopColour(int index);

 private:
  // Paints material `slot` of the renderer on `part`'s first child with the studio's
  // TheColor; a part without that child, renderer or material stays as it is.
  void PaintSlot(Object* part, int slot);

  Studio& s_;
};

}  // namespace gh

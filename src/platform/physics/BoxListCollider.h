// A static collider made of several boxes, each placed in the object's space: one entry in
// the world for all of them, as for a long wall built of straight pieces round a bend
// (a box per piece on its own object fills the broadphase and slows every step), or the
// trunks and posts along a stretch of road.
#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Collider.h"

class btBoxShape;

namespace gh {

class BoxListCollider : public Collider {
  GH_COMPONENT(BoxListCollider)
 public:
  struct Box {
    glm::vec3 center{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 size{1.f};  // full edge lengths on the box's own axes
  };

  BoxListCollider();
  explicit BoxListCollider(std::vector<Box> boxes);
  ~BoxListCollider() override;

  const std::vector<Box>& Boxes() const { return boxes_; }
  void SetBoxes(std::vector<Box> boxes);
  glm::vec3 LocalSize() const override;
  // Joined: the boxes carry one wall on end to end along their z axes, and a contact on
  // an end face is turned to the side face (a car sliding along does not catch the seams).
  // Apart (the default), each box is solid all round: a post hit head on stops the car.
  bool Joined() const { return joined_; }
  void SetJoined(bool joined) { joined_ = joined; }

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool inBody) const override;

 private:
  std::vector<Box> boxes_;
  bool joined_ = false;
  mutable std::vector<std::unique_ptr<btBoxShape>> parts_;  // kept alive for the compound
};

}  // namespace gh

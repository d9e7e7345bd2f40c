/*
 * Builds a rotation from the direction to the camera and an up reference, either once from Start
 * or on each Update, as lookOnlyOnAwake decides.
 */
#include "session/LookAtCamera.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace gh {

void LookAtCamera::Start() {
  if (!lookAtCamera) lookAtCamera = Camera::Main(GetEngine());
  if (lookOnlyOnAwake) LookCam();
}

void LookAtCamera::Update() {
  if (!lookOnlyOnAwake) LookCam();
}

void LookAtCamera::LookCam() {
  const Camera* camera = lookAtCamera.Get();
  if (!camera) return;
  Transform& t = GetTransform();
  const glm::vec3 to = camera->GetTransform().Position() - t.Position();
  // At the camera's own position there is no direction to normalize, so the old rotation stays.
  if (glm::length(to) < 1e-5f) return;
  const glm::vec3 f = glm::normalize(to);
  glm::vec3 up(0.f, 1.f, 0.f);
  // Within about 2.6 degrees of vertical the cross product with world up nearly vanishes, so the Z
  // axis takes over as reference.
  if (std::abs(glm::dot(f, up)) > 0.999f) up = glm::vec3(0.f, 0.f, 1.f);
  const glm::vec3 r = glm::normalize(glm::cross(up, f));
  // The columns are the right, up and forward axes; a camera straight along +Z gives the identity.
  t.SetRotation(glm::quat_cast(glm::mat3(r, glm::cross(f, r), f)));
}

}  // namespace gh

// The smaller target a view draws its scene into at a render scale below 1, scaled up
// into the frame once the frame's scene is done.
#pragma once

#include <epoxy/gl.h>

#include <glm/glm.hpp>

namespace gh {

// A framebuffer and its size in pixels (fbo 0 is the window).
struct GlFrameTarget {
  GLuint fbo = 0;
  glm::ivec2 size{0};
};

class GlSceneTarget {
 public:
  GlSceneTarget() = default;
  GlSceneTarget(const GlSceneTarget&) = delete;
  GlSceneTarget& operator=(const GlSceneTarget&) = delete;
  ~GlSceneTarget();

  // The target a view into `frame` draws its scene into: the frame itself, or at a scale
  // below 1 the smaller one, cleared the first time it is used in a frame.
  GlFrameTarget Get(const GlFrameTarget& frame, float scale);
  // Scales the scene drawn this frame up into `frame` (nothing when none was).
  void Resolve(const GlFrameTarget& frame);

 private:
  GLuint fbo_ = 0;
  GLuint colour_ = 0;
  GLuint depth_ = 0;
  glm::ivec2 size_{0};
  bool pending_ = false;  // drawn at a lower scale this frame, not yet in the frame
};

}  // namespace gh

/*
 * Expands each particle into a camera-facing polygon on the CPU and draws every non-empty batch
 * with one call. The batches share the same vectors and GL buffers, so one batch is uploaded and
 * drawn before the next is built. Draw leaves blending on, and culling and depth writes off, for
 * the caller to put back; the depth test is left as the caller set it.
 */
#include "platform/render/gl/GlParticles.h"

#include <algorithm>
#include <span>
#include <string>

#include "platform/render/Texture.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/render/gl/GlTextureCache.h"

namespace gh {

namespace {

// Billboard outlines in half-size units, anticlockwise: the whole square, and the octagon
// whose sides touch the puff's circle.
constexpr float kOctagonSide = 0.41421356f;  // tan(22.5 degrees)
constexpr glm::vec2 kQuadOutline[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
constexpr glm::vec2 kPuffOutline[] = {{-kOctagonSide, -1}, {kOctagonSide, -1}, {1, -kOctagonSide},
                                      {1, kOctagonSide},   {kOctagonSide, 1},  {-kOctagonSide, 1},
                                      {-1, kOctagonSide},  {-1, -kOctagonSide}};

}  // namespace

GlParticles::GlParticles(bool gles)
    : textured_(GlProgram::BuildOrExit("particles", GlShaders::kParticleVertex,
                                       GlShaders::kParticleFragment, gles)),
      puff_(GlProgram::BuildOrExit("puff particles", GlShaders::kParticleVertex,
                                   std::string("#define PUFF\n") + GlShaders::kParticleFragment,
                                   gles)) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A vertex is 9 floats, or 36 bytes: position at byte 0, uv at 12, colour at 20. Draw has to
  // write them in this order.
  constexpr GLsizei stride = 9 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(5 * sizeof(float)));
  // Bound while vao_ is bound, so the vertex array keeps it; Draw relies on that and never binds
  // ibo_ itself.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBindVertexArray(0);
  textured_.Use();
  textured_.Set("uTex", 0);
}

GlParticles::~GlParticles() {
  glDeleteBuffers(1, &ibo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

int GlParticles::Draw(const RenderView& view, const glm::vec4& fog, GlTextureCache& textures,
                      std::uint64_t frame, int& particles) {
  if (view.particles.empty()) return 0;
  const glm::mat4 invView = glm::inverse(view.view);
  // The columns of the inverse view matrix are the camera's axes in world space; the third points
  // backwards, away from what the camera sees.
  const glm::vec3 right(invView[0]), up(invView[1]), back(invView[2]);
  for (GlProgram* p : {&textured_, &puff_}) {
    p->Use();
    p->Set("uViewProj", view.projection * view.view);
    p->Set("uEye", view.eye);
    p->Set("uFog", fog);
    p->Set("uFogColour", glm::vec3(view.environment.fogColour));
  }
  glBindVertexArray(vao_);
  glDisable(GL_CULL_FACE);
  // Without depth writes, the clear parts of a billboard cannot hide what is drawn after it.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  int drawCalls = 0;
  for (const ParticleBatch& batch : view.particles) {
    const std::size_t n = batch.particles.size();
    if (n == 0) continue;
    order_.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) order_[i] = i;
    // Back to front along the view direction.
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
      // Particles ahead of the camera score negative along `back`: one 10 units away gives -10 and
      // sorts before one 2 units away with -2.
      return glm::dot(batch.particles[a].position - view.eye, back) <
             glm::dot(batch.particles[b].position - view.eye, back);
    });
    vertices_.clear();
    indices_.clear();
    // The puff is clear outside its circle, so its billboards are octagons round that
    // circle: the same pixels at about four fifths of the shading.
    const std::span<const glm::vec2> outline = batch.texture
                                                   ? std::span<const glm::vec2>(kQuadOutline)
                                                   : std::span<const glm::vec2>(kPuffOutline);
    const auto corners = static_cast<std::uint32_t>(outline.size());
    vertices_.reserve(n * corners * 9);
    for (std::uint32_t k = 0; k < n; ++k) {
      const ParticleBillboard& p = batch.particles[order_[k]];
      // Outline corners run from -1 to 1, so half the size gives a billboard `size` wide. The same
      // corner, halved and moved by 0.5, gives the uv: -1 becomes 0 and 1 becomes 1.
      const glm::vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
      for (const glm::vec2 c : outline) {
        const glm::vec3 at = p.position + r * c.x + u * c.y;
        vertices_.insert(vertices_.end(), {at.x, at.y, at.z, 0.5f + 0.5f * c.x, 0.5f + 0.5f * c.y,
                                           p.colour.r, p.colour.g, p.colour.b, p.colour.a});
      }
      const std::uint32_t b = k * corners;
      // A fan from the first corner, which works because both outlines are convex: 4 corners give
      // 2 triangles and 6 indices, the octagon's 8 give 6 triangles and 18 indices.
      for (std::uint32_t c = 1; c + 1 < corners; ++c)
        indices_.insert(indices_.end(), {b, b + c, b + c + 1});
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
                 vertices_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)), indices_.data(),
                 GL_STREAM_DRAW);
    GlProgram& program = batch.texture ? textured_ : puff_;
    program.Use();
    if (batch.texture) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, textures.Get(batch.texture, frame));
    }
    program.Set("uAdditive", batch.additive ? 1 : 0);
    // Both modes scale the colour by the source alpha. Adding leaves the target's alpha alone,
    // while blending builds it up: 0.5 over 0.5 gives 0.75.
    if (batch.additive)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
    particles += static_cast<int>(n);
  }
  // The last batch may have been additive, so ordinary blending is put back for whatever draws
  // next.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  return drawCalls;
}

}  // namespace gh

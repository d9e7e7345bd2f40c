/*
 * Turns a list of quads into one vertex stream and draws it in runs that share a program and
 * textures. The constructor fixes the vertex layout and gives each program its texture unit. Draw
 * rebuilds and uploads the vertices on every call, while the index buffer is kept between calls
 * because its contents depend only on the quad count. Draw sets no blend, depth or cull state, so
 * the caller has to do that first.
 */
#include "platform/render/gl/GlOverlay.h"

#include <string>

#include "platform/render/gl/GlShaders.h"
#include "platform/render/gl/GlTextureCache.h"

namespace gh {

namespace {
constexpr int kFloatsPerVertex = 13;  // position 3, uv 2, colour 4, clip 4
}

GlOverlay::GlOverlay(bool gles)
    : images_(GlProgram::BuildOrExit("ui", GlShaders::kOverlayVertex, GlShaders::kOverlayFragment,
                                     gles)),
      glyphs_(GlProgram::BuildOrExit("ui text", GlShaders::kOverlayVertex,
                                     std::string("#define GLYPHS\n") + GlShaders::kOverlayFragment,
                                     gles)) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  constexpr GLsizei stride = kFloatsPerVertex * sizeof(float);
  // Offsets are counted in floats and turned into bytes here: the colour at float 5 starts at byte
  // 20 of a 52-byte vertex. The pointer call records the buffer bound to GL_ARRAY_BUFFER, so vbo_
  // must be bound before it.
  auto attrib = [&](GLuint loc, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
  };
  attrib(0, 3, 0);
  attrib(1, 2, 3);
  attrib(2, 4, 5);
  attrib(3, 4, 9);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBindVertexArray(0);
  images_.Use();
  images_.Set("uImage", 0);
  glyphs_.Use();
  glyphs_.Set("uGlyphs", 1);
}

GlOverlay::~GlOverlay() {
  glDeleteBuffers(1, &ibo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

// Makes the index buffer cover at least `quads` quads, doubling from 1024: a first request for
// 3000 gives 4096. Quad q uses vertices 4q to 4q+3, so quad 1 becomes 4, 5, 6 and 4, 6, 7. vao_
// must be bound, or the index buffer would be attached to another vertex array.
void GlOverlay::EnsureIndices(std::size_t quads) {
  if (quads <= indexQuads_) return;
  std::size_t n = std::max<std::size_t>(indexQuads_ * 2, 1024);
  while (n < quads) n *= 2;
  std::vector<std::uint32_t> indices;
  indices.reserve(n * 6);
  for (std::uint32_t q = 0; q < n; ++q) {
    const std::uint32_t b = q * 4;
    indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  indexQuads_ = n;
}

int GlOverlay::Draw(std::span<const OverlayQuad> quads, const glm::mat4& matrix,
                    GlTextureCache& textures, std::uint64_t frame, bool worldSpace) {
  if (quads.empty()) return 0;
  vertices_.clear();
  vertices_.reserve(quads.size() * 4 * kFloatsPerVertex);
  const glm::vec4 noClip(-1e9f, -1e9f, 1e9f, 1e9f);
  for (const OverlayQuad& q : quads) {
    const glm::vec4 clip = worldSpace ? noClip : q.clip;
    for (int i = 0; i < 4; ++i) {
      const glm::vec3& p = q.corners[i];
      const glm::vec2& uv = q.uvs[i];
      vertices_.insert(vertices_.end(), {p.x, p.y, p.z, uv.x, uv.y, q.colour.r, q.colour.g,
                                         q.colour.b, q.colour.a, clip.x, clip.y, clip.z, clip.w});
    }
  }
  glBindVertexArray(vao_);
  EnsureIndices(quads.size());
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
               vertices_.data(), GL_STREAM_DRAW);
  for (GlProgram* p : {&images_, &glyphs_}) {
    p->Use();
    p->Set("uMatrix", matrix);
    p->Set("uPixelScale", glm::vec2(1.f));
  }

  // One draw per run of quads of one kind that share the image texture and glyph atlas.
  int draws = 0;
  std::size_t runStart = 0;
  const Texture* image = nullptr;
  const Texture* glyphs = nullptr;
  bool text = false;
  GlProgram* current = nullptr;
  // Draws the quads from runStart up to, but not including, `end`. Each quad has six 4-byte
  // indices, so a run starting at quad 10 begins at byte 240.
  auto flush = [&](std::size_t end) {
    if (end <= runStart) return;
    GlProgram& program = text ? glyphs_ : images_;
    if (current != &program) program.Use();
    current = &program;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures.Get(image, frame));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures.Get(glyphs, frame));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - runStart) * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(runStart * 6 * sizeof(std::uint32_t)));
    ++draws;
    runStart = end;
  };
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const OverlayQuad& q = quads[i];
    const bool isText = q.kind == OverlayKind::Text;
    const Texture* wantImage = isText ? image : q.texture;
    const Texture* wantGlyphs = isText ? q.texture : glyphs;
    // The flush comes before the three variables change, because it draws the finished run with
    // them. Image, text, image takes three draws even when both images share a texture, as the
    // kind changes each time.
    if (i > 0 && (isText != text || wantImage != image || wantGlyphs != glyphs)) flush(i);
    image = wantImage;
    glyphs = wantGlyphs;
    text = isText;
  }
  flush(quads.size());
  glActiveTexture(GL_TEXTURE0);
  return draws;
}

}  // namespace gh

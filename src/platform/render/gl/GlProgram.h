// A linked GL shader program built from one GLSL body for both desktop (330 core) and
// phones (300 es): only the version line differs. Uniform locations are cached by name.
#pragma once

#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gh {

class GlProgram {
 public:
  // The version line for a context: "#version 330 core" or "#version 300 es".
  static std::string_view VersionLine(bool gles);

  // Compiles and links; on failure `error` holds the compiler's or linker's message.
  static std::optional<GlProgram> Build(std::string_view name, std::string_view vertexBody,
                                        std::string_view fragmentBody, bool gles,
                                        std::string& error);
  // As Build, but a failure logs the message and ends the process with a clear error:
  // the game cannot draw without its shaders.
  static GlProgram BuildOrExit(std::string_view name, std::string_view vertexBody,
                               std::string_view fragmentBody, bool gles);

  GlProgram() = default;
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  GLuint Id() const { return id_; }
  void Use() const { glUseProgram(id_); }
  // `uniform` must be a string literal: locations are cached by its address.
  GLint Location(const char* uniform);

  void Set(const char* name, int v) { glUniform1i(Location(name), v); }
  void Set(const char* name, float v) { glUniform1f(Location(name), v); }
  void Set(const char* name, const glm::vec2& v) { glUniform2f(Location(name), v.x, v.y); }
  void Set(const char* name, const glm::vec3& v) { glUniform3f(Location(name), v.x, v.y, v.z); }
  void Set(const char* name, const glm::vec4& v) {
    glUniform4f(Location(name), v.x, v.y, v.z, v.w);
  }
  void Set(const char* name, const glm::mat4& m);

 private:
  GLuint id_ = 0;
  std::unordered_map<const char*, GLint> locations_;
};

}  // namespace gh

/*
 * Turns a pair of GLSL bodies into a linked GL program and owns its id until destruction. Build
 * compiles both stages through Compile, links them and reports the first failure as text, while
 * BuildOrExit wraps it for shaders that must exist. Ownership passes by move only, with id 0
 * marking an empty object, and uniform writes go through the cached lookup in Location.
 */
#include "platform/render/gl/GlProgram.h"

#include <cstdlib>
#include <glm/gtc/type_ptr.hpp>
#include <iostream>

#include "platform/core/Log.h"

namespace gh {

namespace {

// The reported length counts the closing null and is 0 when there is no log, so the buffer is kept
// at one byte or more and trailing nulls and newlines are trimmed.
std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  if (program)
    glGetProgramInfoLog(object, length, nullptr, log.data());
  else
    glGetShaderInfoLog(object, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// GLSL requires the version line ahead of any other code, so it is put in front of the body. The
// copy also supplies the closing null that glShaderSource relies on when given no lengths.
GLuint Compile(GLenum stage, std::string_view body, bool gles, std::string& error) {
  std::string source(GlProgram::VersionLine(gles));
  source += "\n";
  source += body;
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = InfoLog(shader, false);
    if (error.empty()) error = "no message from the compiler";
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

std::string_view GlProgram::VersionLine(bool gles) {
  return gles ? "#version 300 es" : "#version 330 core";
}

std::optional<GlProgram> GlProgram::Build(std::string_view name, std::string_view vertexBody,
                                          std::string_view fragmentBody, bool gles,
                                          std::string& error) {
  std::string stageError;
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, gles, stageError);
  if (!vs) {
    error = "vertex shader of '" + std::string(name) + "': " + stageError;
    return std::nullopt;
  }
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, gles, stageError);
  if (!fs) {
    glDeleteShader(vs);
    error = "fragment shader of '" + std::string(name) + "': " + stageError;
    return std::nullopt;
  }
  GlProgram program;
  program.id_ = glCreateProgram();
  glAttachShader(program.id_, vs);
  glAttachShader(program.id_, fs);
  glLinkProgram(program.id_);
  // An attached shader is only marked for deletion here and goes away with the program, so these
  // calls fit both outcomes of the link.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program.id_, GL_LINK_STATUS, &ok);
  // The log is read before returning, because the destructor of program then deletes the failed GL
  // object.
  if (ok != GL_TRUE) {
    error = "linking '" + std::string(name) + "': " + InfoLog(program.id_, true);
    return std::nullopt;
  }
  return program;
}

GlProgram GlProgram::BuildOrExit(std::string_view name, std::string_view vertexBody,
                                 std::string_view fragmentBody, bool gles) {
  std::string error;
  auto program = Build(name, vertexBody, fragmentBody, gles, error);
  if (!program) {
    Log::Error("shader compile error in ", error);
    std::cerr << "gearhouse: a shader failed to compile (" << VersionLine(gles)
              << "); the renderer cannot run:\n"
              << error << "\n";
    std::exit(EXIT_FAILURE);
  }
  return std::move(*program);
}

GlProgram::GlProgram(GlProgram&& other) noexcept
    : id_(other.id_), locations_(std::move(other.locations_)) {
  other.id_ = 0;
}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    if (id_) glDeleteProgram(id_);
    id_ = other.id_;
    locations_ = std::move(other.locations_);
    other.id_ = 0;
  }
  return *this;
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

// A name the linked program lacks gives -1, which is cached as well; GL ignores writes to location
// -1.
GLint GlProgram::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  const GLint loc = glGetUniformLocation(id_, uniform);
  locations_.emplace(uniform, loc);
  return loc;
}

// glUniform calls act on the program in use, so Use() has to come first. glm stores matrices by
// column as GL expects, hence no transpose.
void GlProgram::Set(const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace gh

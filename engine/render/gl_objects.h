// Small owners of OpenGL objects (shader programs, buffers, vertex arrays) that free them when they
// go. They need the context they were made in to be current while they live and when they die.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <utility>

namespace eyrie {

// One GL object name with its delete function; move-only.
template <void (*Delete)(GLuint)>
class GlName {
  public:
    GlName() = default;
    explicit GlName(GLuint name) : name_(name) {}
    ~GlName() { reset(); }
    GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    GLuint get() const { return name_; }
    void reset() {
        if (name_)
            Delete(name_);
        name_ = 0;
    }

  private:
    GLuint name_ = 0;
};

namespace gl_detail {
void deleteBuffer(GLuint name);
void deleteVertexArray(GLuint name);
void deleteProgram(GLuint name);
}  // namespace gl_detail

using GlBuffer = GlName<gl_detail::deleteBuffer>;
using GlVertexArray = GlName<gl_detail::deleteVertexArray>;
using GlProgram = GlName<gl_detail::deleteProgram>;

GlBuffer makeBuffer();
GlVertexArray makeVertexArray();
// Compiles and links a vertex and a fragment shader; throws std::runtime_error with the GL info log
// when either fails (a broken shader is a programming error, never a player's).
GlProgram makeProgram(const char* vertexSource, const char* fragmentSource, const std::string& label);

// The text of every pending GL error ("GL_INVALID_ENUM, ..."); empty when there is none.
std::string takeGlErrors();

}  // namespace eyrie

/*
 * Creates buffers, vertex arrays and linked shader programs, hands them out in owning wrappers,
 * and turns GL's error state into text. A program is built by compiling each stage to a raw shader
 * name, linking both, and throwing with the driver's log if a step fails. Each function here talks
 * to the GL context current on the calling thread.
 */
#include "engine/render/gl_objects.h"

#include <algorithm>
#include <stdexcept>

namespace eyrie {

namespace gl_detail {
// These wrappers give GlName one plain function type to take as its template argument: GL's own
// call wants a count and a pointer, and epoxy reaches GL through pointers filled in at run time,
// which cannot be template arguments.
void deleteBuffer(GLuint name) {
    glDeleteBuffers(1, &name);
}
void deleteVertexArray(GLuint name) {
    glDeleteVertexArrays(1, &name);
}
void deleteProgram(GLuint name) {
    glDeleteProgram(name);
}
}  // namespace gl_detail

namespace {

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero and is 0 when there is no log, so at least
    // one byte is kept; returning through c_str() then cuts the text at the terminator.
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.c_str();
}

GLuint compile(GLenum stage, const char* source, const std::string& label) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = infoLog(shader, false);
        glDeleteShader(shader);
        throw std::runtime_error(label + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                 " shader does not compile: " + log);
    }
    return shader;
}

const char* errorName(GLenum error) {
    switch (error) {
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        default:
            return "GL error";
    }
}

}  // namespace

GlBuffer makeBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return GlBuffer(name);
}

GlVertexArray makeVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return GlVertexArray(name);
}

GlProgram makeProgram(const char* vertexSource, const char* fragmentSource, const std::string& label) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, label);
    GLuint fragment = 0;
    // The vertex shader is a bare name with no owner, so a fragment stage that fails to compile
    // must free it before the exception goes on.
    try {
        fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, label);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    GlProgram program(glCreateProgram());
    glAttachShader(program.get(), vertex);
    glAttachShader(program.get(), fragment);
    glLinkProgram(program.get());
    glDeleteShader(vertex);  // the program keeps them alive while it needs them
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    // The program already has an owner, so throwing here deletes it, after the message has read
    // its log.
    if (ok != GL_TRUE)
        throw std::runtime_error(label + " shader program does not link: " + infoLog(program.get(), true));
    return program;
}

std::string takeGlErrors() {
    std::string out;
    // A lost context can report errors forever; a frame's worth is enough to tell.
    for (int i = 0; i < 16; ++i) {
        // Each call returns one recorded error and clears it, hence the loop until GL_NO_ERROR.
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        if (!out.empty())
            out += ", ";
        out += errorName(error);
    }
    return out;
}

}  // namespace eyrie

/*
 * Draws Dear ImGui's draw data with OpenGL 3.3. The constructor builds two programs that share a
 * vertex shader, plus one vertex array with streamed vertex and index buffers. uploadFonts turns
 * the atlas into a texture and stores its id in the atlas; render then uploads each draw list and
 * issues its commands, switching program only when a command's texture kind changes. All of it,
 * destruction included, needs the GL context to be current.
 */
#include "engine/render/imgui_gl.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace eyrie {

namespace {

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
uniform mat4 projection;
out vec2 fragmentUv;
out vec4 fragmentColour;
void main() {
    fragmentUv = uv;
    fragmentColour = colour;
    gl_Position = projection * vec4(position, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 fragmentUv;
in vec4 fragmentColour;
uniform sampler2D image;
out vec4 outColour;
void main() {
    outColour = fragmentColour * texture(image, fragmentUv);
}
)";

// Plain shapes: the vertex colour alone, no texture fetch per pixel.
constexpr const char* kUntexturedFragmentShader = R"(#version 330 core
in vec2 fragmentUv;
in vec4 fragmentColour;
out vec4 outColour;
void main() {
    outColour = fragmentColour;
}
)";

GLuint compile(GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // The log is copied out before the shader is deleted, because deletion discards it.
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("overlay shader: ") + log);
    }
    return shader;
}

GLuint link(const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here; GL frees it once the program is
    // deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("overlay shader: ") + log);
    }
    return program;
}

// The id is a GL texture name carried in a pointer-sized value, never a pointer to follow.
GLuint textureName(ImTextureID id) {
    return static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(id));
}

}  // namespace

// Frees the texture held so far before taking the other's name; without the self check, assigning
// an object to itself would delete its own texture.
GlTexture& GlTexture::operator=(GlTexture&& other) noexcept {
    if (this != &other) {
        reset();
        name_ = other.release();
    }
    return *this;
}

// Expects tightly packed rows: width * height bytes with coverageOnly, four times that otherwise.
// Texture binding 0 is left on the active unit, whatever was bound before.
GlTexture GlTexture::make(int width, int height, const std::uint8_t* pixels, bool coverageOnly) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // GL's default minifying filter needs mipmaps; none are made here, so the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // One-channel rows may have any length. Under the default alignment of 4, a row 5 bytes wide
    // would be read as 8 and the image would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (coverageOnly) {
        // One channel read as white with that alpha: a quarter of the memory of RGBA.
        const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return GlTexture(name);
}

// Clearing the name makes a repeated call harmless.
void GlTexture::reset() {
    if (name_)
        glDeleteTextures(1, &name_);
    name_ = 0;
}

ImGuiGl::ImGuiGl() {
    program_ = link(kVertexShader, kFragmentShader);
    projection_ = glGetUniformLocation(program_, "projection");
    sampler_ = glGetUniformLocation(program_, "image");
    untexturedProgram_ = link(kVertexShader, kUntexturedFragmentShader);
    untexturedProjection_ = glGetUniformLocation(untexturedProgram_, "projection");

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);  // recorded in the vertex array
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // The four colour bytes are normalised, so 255 reaches the shader as 1.0 and 128 as about
    // 0.502.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
    // The vertex array is unbound first and the index buffer is not unbound at all: that binding
    // belongs to the vertex array, and clearing it while bound would lose it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

ImGuiGl::~ImGuiGl() {
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(program_);
    glDeleteProgram(untexturedProgram_);
}

// Call it again whenever the atlas is rebuilt, before drawing with it, because glyph coordinates
// refer to the new image. The atlas must outlive the call only, as GL copies the pixels.
void ImGuiGl::uploadFonts(ImFontAtlas& atlas) {
    unsigned char* coverage = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&coverage, &width, &height);
    fonts_ = GlTexture::make(width, height, coverage, true);
    atlas.SetTexID(fonts_.id());
}

void ImGuiGl::render(const ImDrawData& data, int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that the target's coverage accumulates: 0.5 drawn over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);

    // Pixels from the top-left onto clip space.
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // Column by column, as GL expects. For a 1280 x 720 display at the origin, y = 0 maps to 1 and
    // y = 720 to -1, which flips ImGui's downward y.
    const float projection[16] = {
        2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t), 0, 1};
    // Uniforms belong to a program, so both need the matrix. The textured program is set last and
    // stays in use, which is what `untextured = false` records.
    glUseProgram(untexturedProgram_);
    glUniformMatrix4fv(untexturedProjection_, 1, GL_FALSE, projection);
    glUseProgram(program_);
    glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
    glUniform1i(sampler_, 0);
    bool untextured = false;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);

    const ImVec2 scale = data.FramebufferScale;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        // Each list replaces the whole contents of both buffers, so a list's commands must be
        // issued before the next list is uploaded.
        glBufferData(
            GL_ARRAY_BUFFER,
            static_cast<GLsizeiptr>(list.VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
            list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(
            GL_ELEMENT_ARRAY_BUFFER,
            static_cast<GLsizeiptr>(list.IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
            list.IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) {
                cmd.UserCallback(&list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - l) * scale.x, y0 = (cmd.ClipRect.y - t) * scale.y;
            const float x1 = (cmd.ClipRect.z - l) * scale.x, y1 = (cmd.ClipRect.w - t) * scale.y;
            // Empty rectangles draw nothing, and a negative width or height would make glScissor
            // raise an error.
            if (x1 <= x0 || y1 <= y0)
                continue;
            // GL measures the scissor from the bottom. At scale 2 and height 1440, a clip from
            // (10, 20) to (110, 70) becomes x 20 to 220 and y 40 to 140, so the box starts at (20,
            // 1300) and is 200 x 100.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(height) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            const bool plain = cmd.GetTexID() == kUntexturedId;
            if (plain != untextured) {
                glUseProgram(plain ? untexturedProgram_ : program_);
                untextured = plain;
            }
            if (!plain)
                glBindTexture(GL_TEXTURE_2D, textureName(cmd.GetTexID()));
            // IdxOffset counts indices while GL wants bytes: 300 two-byte indices make 600.
            // VtxOffset is added to each index, which lets 16-bit indices reach vertices past
            // 65535.
            glDrawElementsBaseVertex(
                GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))),
                static_cast<GLint>(cmd.VtxOffset));
        }
    }
    // Blending stays enabled, and depth testing, culling and the stencil test stay off, so code
    // drawing afterwards has to set the state it needs.
    glDisable(GL_SCISSOR_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

}  // namespace eyrie

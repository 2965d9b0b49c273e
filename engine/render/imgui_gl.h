// Dear ImGui's draw data on OpenGL 3.3 core (through libepoxy): a textured shader and an untextured one
// for plain shapes (kUntexturedId), one vertex array with its
// vertex and index buffers, the font atlas as a single-channel texture, a scissor rectangle per
// command and textures by ImTextureID (a GL texture name). Colours are straight (not premultiplied)
// alpha, as ImGui's vertex colours and the UI's textures are.
//
// State it leaves after render(): blending on with (src alpha, 1 - src alpha) for colour and
// (1, 1 - src alpha) for alpha; depth test, face culling and the scissor test off; no program,
// vertex array or texture bound (unit 0 active); the viewport at the overlay's size.
#pragma once

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdint>

#include "engine/render/untextured.h"

namespace eyrie {

// An owned GL texture name.
class GlTexture {
  public:
    GlTexture() = default;
    ~GlTexture() { reset(); }
    GlTexture(GlTexture&& other) noexcept : name_(other.release()) {}
    GlTexture& operator=(GlTexture&& other) noexcept;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    // Uploads `width` x `height` pixels, rows from the top (ImGui's v = 0 at the top): RGBA8, or one
    // byte of coverage per pixel drawn as white with that alpha.
    static GlTexture make(int width, int height, const std::uint8_t* pixels, bool coverageOnly = false);
    GLuint get() const { return name_; }
    ImTextureID id() const { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(name_)); }
    void reset();
    GLuint release() {
        const GLuint n = name_;
        name_ = 0;
        return n;
    }

  private:
    explicit GlTexture(GLuint name) : name_(name) {}
    GLuint name_ = 0;
};

class ImGuiGl {
  public:
    ImGuiGl();  // a GL 3.3 core context must be current
    ~ImGuiGl();
    ImGuiGl(const ImGuiGl&) = delete;
    ImGuiGl& operator=(const ImGuiGl&) = delete;

    // Uploads the atlas (built beforehand) as the font texture and gives the atlas its id.
    void uploadFonts(ImFontAtlas& atlas);
    // Draws into the bound framebuffer of `width` x `height` pixels.
    void render(const ImDrawData& data, int width, int height);

  private:
    GLuint program_ = 0;
    GLint projection_ = -1, sampler_ = -1;
    GLuint untexturedProgram_ = 0;
    GLint untexturedProjection_ = -1;
    GLuint vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    GlTexture fonts_;
};

}  // namespace eyrie

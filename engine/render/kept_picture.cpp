/*
 * Keeps a copy of a framebuffer's colour and depth and puts either back later. keep() has
 * makeLike() ready a framebuffer of the same size and depth format, then blits both buffers into
 * it. restoreDepth() blits a rectangle of depth back, while restoreColour() draws the colour
 * texture with a small shader program. The GL objects are reused from one keep() to the next until
 * the size or depth format changes. A keep() that returned true must come before either restore.
 */
#include "engine/render/kept_picture.h"

namespace eyrie {

namespace {

// The sized format of the depth (and stencil) the bound draw framebuffer `bound` holds; 0 if none.
GLenum depthFormatOf(GLuint bound) {
    // The window's framebuffer names its buffers GL_DEPTH and GL_STENCIL; framebuffer objects use
    // attachment points. Asking with the wrong kind of name is a GL error.
    const GLenum depth = bound == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
    const GLenum stencil = bound == 0 ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    GLint type = GL_NONE, depthBits = 0, stencilBits = 0, component = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, depth, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    // The size and component type can be asked only of an attachment that exists, so its absence
    // ends the search here.
    if (type == GL_NONE)
        return 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, depth, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depthBits);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, depth,
                                          GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &component);
    GLint stencilType = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, stencil, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &stencilType);
    if (stencilType != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, stencil,
                                              GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    const bool floating = component == GL_FLOAT;
    // Stencil comes first because a packed format must be matched whole: 24-bit depth with 8
    // stencil bits gives GL_DEPTH24_STENCIL8, not GL_DEPTH_COMPONENT24.
    if (stencilBits > 0)
        return floating ? GL_DEPTH32F_STENCIL8 : GL_DEPTH24_STENCIL8;
    if (floating)
        return GL_DEPTH_COMPONENT32F;
    if (depthBits > 24)
        return GL_DEPTH_COMPONENT32;
    return depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
}

// One triangle over the whole viewport, each pixel the kept picture's pixel at the same place.
constexpr const char* kCopyVertex = R"(#version 330 core
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
// gl_FragCoord lies at pixel centres, so 10.5 truncates to texel 10. The viewport must therefore
// start at 0, 0 and be no larger than the picture.
constexpr const char* kCopyFragment = R"(#version 330 core
uniform sampler2D u_picture;
out vec4 o_colour;
void main() {
    o_colour = texelFetch(u_picture, ivec2(gl_FragCoord.xy), 0);
}
)";

// Copies `what` within `r` from one framebuffer to the same place in another, which is left bound.
void blit(GLuint from, GLuint to, const PixelBox& r, GLbitfield what) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, what, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, to);
}

}  // namespace

KeptPicture::~KeptPicture() {
    release();
}

bool KeptPicture::keep(GLuint from, int width, int height) {
    while (glGetError() != GL_NO_ERROR) {
        // errors left by earlier drawing are not this copy's
    }
    if (!makeLike(from, width, height))
        return false;
    glDisable(GL_SCISSOR_TEST);  // a copy between framebuffers is cut by the scissor
    blit(from, framebuffer_, {0, 0, width, height}, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, from);
    // A blit that GL refuses raises an error and copies nothing, so the error flag, emptied at the
    // start, tells whether the copy was made.
    return glGetError() == GL_NO_ERROR;
}

void KeptPicture::restoreColour(GLuint to) {
    // Made at the first call, since a GL context is needed, and kept when release() drops the
    // picture.
    if (!drawColour_.get()) {
        drawColour_ = makeProgram(kCopyVertex, kCopyFragment, "still layer");
        drawArray_ = makeVertexArray();  // core profile draws need a bound vertex array
    }
    glBindFramebuffer(GL_FRAMEBUFFER, to);
    // With the depth test off GL writes no depth either, so depth put back earlier survives this
    // draw.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(drawColour_.get());
    // The sampler uniform is never set and so keeps its default, unit 0.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glBindVertexArray(drawArray_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void KeptPicture::restoreDepth(GLuint to, const PixelBox& rect) const {
    blit(framebuffer_, to, rect, GL_DEPTH_BUFFER_BIT);
}

bool KeptPicture::makeLike(GLuint from, int width, int height) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, from);
    const GLenum format = depthFormatOf(from);
    if (format == 0)
        return false;
    // Same size and format: the existing objects are overwritten by the next blit without new
    // allocation.
    if (framebuffer_ && width == width_ && height == height_ && format == depthFormat_)
        return true;
    release();
    glGenFramebuffers(1, &framebuffer_);
    glGenTextures(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    // A packed format must be attached as depth and stencil together, though keep() copies just
    // colour and depth.
    const bool stencil = format == GL_DEPTH24_STENCIL8 || format == GL_DEPTH32F_STENCIL8;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, from);
    width_ = width;
    height_ = height;
    depthFormat_ = format;
    // Runs after the size and format are recorded, so that release() clears them too and the next
    // keep() starts afresh.
    if (!complete)
        release();
    return complete;
}

void KeptPicture::release() {
    // The three objects are made together, so the framebuffer's name stands for them all; zeroing
    // it below makes a second call harmless.
    if (!framebuffer_)
        return;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = colour_ = depth_ = 0;
    depthFormat_ = 0;
    width_ = height_ = 0;
}

}  // namespace eyrie

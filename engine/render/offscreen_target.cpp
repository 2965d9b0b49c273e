/*
 * Provides a framebuffer for drawing without a window, copies colour between it and other
 * framebuffers, and reads the bound framebuffer back as top-down RGBA bytes. A target has to be
 * resized successfully before it is bound or copied, because resizing is what creates its buffers.
 */
#include "engine/render/offscreen_target.h"

#include <algorithm>

namespace eyrie {

bool readPicture(int width, int height, std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0)
        return false;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    rgba.resize(row * static_cast<std::size_t>(height));
    while (glGetError() != GL_NO_ERROR) {
        // errors left by earlier drawing are not this read's
    }
    // Rows must be packed tightly to fit the buffer: at an alignment of 8, a row of 3 pixels would
    // take 16 bytes instead of 12 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // OpenGL reads rows from the bottom; pictures are stored from the top.
    std::vector<std::uint8_t> swapRow(row);
    // Rows are swapped in pairs from the outside in. With a height of 5, rows 0 and 4 and rows 1
    // and 3 change places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = rgba.data() + row * static_cast<std::size_t>(y);
        std::uint8_t* bottom = rgba.data() + row * static_cast<std::size_t>(height - 1 - y);
        std::copy(top, top + row, swapRow.data());
        std::copy(bottom, bottom + row, top);
        std::copy(swapRow.data(), swapRow.data() + row, bottom);
    }
    // The picture is opaque whatever alpha the drawing left behind.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

OffscreenTarget::~OffscreenTarget() {
    release();
}

bool OffscreenTarget::resize(int width, int height) {
    // An unchanged size returns the earlier result, so a size that proved incomplete is not tried
    // again.
    if (framebuffer_ && width == width_ && height == height_)
        return complete_;
    release();
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(2, renderbuffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffers_[1]);
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The new target is not left bound; bind() has to be called before drawing into it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    width_ = width;
    height_ = height;
    return complete_;
}

void OffscreenTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void OffscreenTarget::unbind() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void OffscreenTarget::release() {
    // The size is not cleared here, so resize() tests the framebuffer name before it compares
    // sizes.
    if (!framebuffer_)
        return;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(2, renderbuffers_);
    framebuffer_ = 0;
    renderbuffers_[0] = renderbuffers_[1] = 0;
    complete_ = false;
}

namespace {

void copyColour(GLuint from, GLuint to, int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // The scissor rectangle would cut the blit; the test stays off afterwards.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

}  // namespace

void OffscreenTarget::copyFrom(GLuint from) const {
    copyColour(from, framebuffer_, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, from);  // drawing goes on where it was
}

void OffscreenTarget::copyTo(GLuint to) const {
    copyColour(framebuffer_, to, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, to);
}

}  // namespace eyrie

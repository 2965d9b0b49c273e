// A colour (RGBA8) and depth-stencil target drawn into instead of a window's back buffer: pictures of
// runs without a window of their own, and tests that read pixels back. Its GL context must be current
// while it lives and when it dies.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace eyrie {

// Reads the bound read framebuffer's `width` x `height` pixels as opaque RGBA rows from the top, as
// pictures are stored. False when GL reports an error.
bool readPicture(int width, int height, std::vector<std::uint8_t>& rgba);

class OffscreenTarget {
  public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Makes the target `width` x `height` (anew only when the size changed); false when the driver
    // cannot give a complete framebuffer of that size.
    bool resize(int width, int height);
    // Drawing and reading go to the target until unbind().
    void bind() const;
    static void unbind();
    // The bound target's pixels, top row first (see readPicture).
    bool read(std::vector<std::uint8_t>& rgba) const { return readPicture(width_, height_, rgba); }

    // Copies the colour of `from` (a framebuffer name, 0 for the window's) into the target, or the
    // target's colour into `to`; both `width` x `height`, the target's size.
    void copyFrom(GLuint from) const;
    void copyTo(GLuint to) const;

    int width() const { return width_; }
    int height() const { return height_; }

  private:
    void release();

    GLuint framebuffer_ = 0;
    GLuint renderbuffers_[2] = {0, 0};  // colour, depth-stencil
    int width_ = 0, height_ = 0;
    bool complete_ = false;
};

}  // namespace eyrie

// A kept copy of a framebuffer's colour and depth, for the still layer: made from the framebuffer the
// world is drawn into, then copied back into it, the depth a rectangle at a time. Its depth buffer
// takes the framebuffer's own depth format, since GL copies depth only between equal formats. Its GL
// context must be current while it lives and when it dies.
#pragma once

#include <epoxy/gl.h>

#include "engine/render/still_layer.h"

namespace eyrie {

class LayerPicture {
  public:
    LayerPicture() = default;
    ~LayerPicture();
    LayerPicture(const LayerPicture&) = delete;
    LayerPicture& operator=(const LayerPicture&) = delete;

    // Copies the colour and depth of framebuffer `from` (0: the window's), `width` x `height`; false
    // when it has no depth to copy or GL refuses the copy. `from` is bound again afterwards.
    bool keep(GLuint from, int width, int height);
    // Copies the kept colour, or the kept depth within `rect`, into framebuffer `to`, left bound.
    void restoreColour(GLuint to) const;
    void restoreDepth(GLuint to, const PixelBox& rect) const;

  private:
    bool makeLike(GLuint from, int width, int height);
    void release();

    GLuint framebuffer_ = 0;
    GLuint colour_ = 0, depth_ = 0;
    GLenum depthFormat_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace eyrie

// A kept copy of a framebuffer's colour and depth, for the still-picture cache (a whole still world
// or a still layer): made from the framebuffer the world is drawn into, then put back into it, the
// depth a rectangle at a time. Its depth buffer takes
// the framebuffer's own depth format, since GL copies depth only between equal formats. The colour is
// put back by drawing it as a texture: software GL copies a framebuffer on the calling thread once
// its rasterisers are idle, where a draw is shared among them. Its GL context must be current while
// it lives and when it dies.
#pragma once

#include <epoxy/gl.h>

#include "engine/render/gl_objects.h"
#include "engine/render/still_cache.h"

namespace eyrie {

class KeptPicture {
  public:
    KeptPicture() = default;
    ~KeptPicture();
    KeptPicture(const KeptPicture&) = delete;
    KeptPicture& operator=(const KeptPicture&) = delete;

    // Copies the colour and depth of framebuffer `from` (0: the window's), `width` x `height`; false
    // when it has no depth to copy or GL refuses the copy. `from` is bound again afterwards.
    bool keep(GLuint from, int width, int height);
    // Puts the kept colour (drawn over the whole viewport, no depth test, no blending), or the kept
    // depth within `rect`, into framebuffer `to`, left bound. Put the depth back first: its copy waits
    // for what was drawn before it.
    void restoreColour(GLuint to);
    void restoreDepth(GLuint to, const PixelBox& rect) const;

  private:
    bool makeLike(GLuint from, int width, int height);
    void release();

    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;  // a texture, drawn back
    GLuint depth_ = 0;   // a renderbuffer, copied back
    GlProgram drawColour_;
    GlVertexArray drawArray_;
    GLenum depthFormat_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace eyrie

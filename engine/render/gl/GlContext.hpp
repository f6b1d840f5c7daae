#pragma once

#include "engine/render/gl/GlApi.hpp"

namespace engine::gl {

// A current OpenGL 3.3 core context with a default framebuffer: headless (OSMesa) or a
// window (SDL). It owns the context; everything made in it must go first.
class GlContext {
public:
    virtual ~GlContext() = default;
    virtual ProcLoader Loader() const = 0;
    virtual void MakeCurrent() = 0;
    // Shows the finished frame (a window swaps; headless does nothing).
    virtual void Present() = 0;
    // Handles window events; false once the user closed the window.
    virtual bool PollEvents() { return true; }
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

}  // namespace engine::gl

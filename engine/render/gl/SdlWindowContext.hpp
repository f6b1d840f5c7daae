#pragma once

#include "engine/render/gl/GlContext.hpp"

#include <memory>
#include <string>

namespace engine::gl {

// A resizable window with its own context. Throws std::runtime_error when there is no display
// or no 3.3 core context.
class SdlWindowContext : public GlContext {
public:
    SdlWindowContext(int width, int height, const std::string& title);
    ~SdlWindowContext() override;
    SdlWindowContext(const SdlWindowContext&) = delete;
    SdlWindowContext& operator=(const SdlWindowContext&) = delete;

    ProcLoader Loader() const override;
    void MakeCurrent() override;
    void Present() override;
    bool PollEvents() override;
    int Width() const override;
    int Height() const override;

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

}  // namespace engine::gl

#pragma once

#include "engine/render/gl/GlContext.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::gl {

// A headless context drawing into memory. Throws std::runtime_error when OSMesa cannot make a
// 3.3 core context.
class OsMesaContext : public GlContext {
public:
    OsMesaContext(int width, int height);
    ~OsMesaContext() override;
    OsMesaContext(const OsMesaContext&) = delete;
    OsMesaContext& operator=(const OsMesaContext&) = delete;

    ProcLoader Loader() const override;
    void MakeCurrent() override;
    void Present() override {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }

private:
    struct Handle;
    std::unique_ptr<Handle> context_;
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine::gl

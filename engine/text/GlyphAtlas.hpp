#pragma once

#include "engine/math/Vector2.hpp"
#include "engine/render/Texture.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Glyph bitmaps packed in shelves on one texture (white, coverage in alpha). When a glyph does
// not fit, the texture doubles in both directions and every glyph is packed again from the
// copies kept here, so the texture object (and handles to it) stays the same; texture
// coordinates change then, which Generation() tells.
class GlyphAtlas {
public:
    explicit GlyphAtlas(std::string textureName, int initialSize = 256, int maxSize = 4096);

    // Places a coverage bitmap (width x height, rows top-down). The slot number, or -1 when it
    // does not fit even at the largest size.
    int Add(int width, int height, std::span<const std::uint8_t> coverage);

    struct UvRect {
        Vector2 min;  // bottom left
        Vector2 max;  // top right
    };
    // Kept per slot, as the text generator asks once per glyph quad.
    UvRect Uv(int slot) const {
        if (slot < 0 || static_cast<std::size_t>(slot) >= uvs_.size()) return {};
        return uvs_[static_cast<std::size_t>(slot)];
    }
    std::size_t SlotCount() const { return slots_.size(); }

    // Copies what changed since the last call into the texture.
    void Flush();

    Texture& GetTexture() { return *texture_; }
    const Texture& GetTexture() const { return *texture_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint64_t Generation() const { return generation_; }

private:
    struct Slot {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> coverage;
    };
    struct Shelf {
        int y = 0;
        int height = 0;
        int used = 0;
    };

    bool Place(Slot& slot);
    bool Repack(int width, int height);
    void Draw(const Slot& slot);
    UvRect UvOf(const Slot& slot) const;

    int width_;
    int height_;
    int maxSize_;
    std::vector<Slot> slots_;
    std::vector<UvRect> uvs_;  // per slot, for the current size
    std::vector<Shelf> shelves_;
    std::vector<std::uint8_t> coverage_;  // rows bottom-up, as the texture's
    std::unique_ptr<Texture> texture_;
    std::uint64_t generation_ = 0;
    bool dirty_ = true;
};

}  // namespace engine

/*
 * Packs glyph bitmaps into shelves on a square coverage buffer and copies it to a texture on
 * request. Add places a glyph, growing and repacking the atlas while there is no room, and Draw
 * writes it to the buffer and marks it dirty; the texture changes only in Flush, so call that
 * after adding and before drawing. A slot number indexes both slots_ and uvs_, which must stay in
 * step, and it survives a repack although the position does not.
 */
#include "engine/text/GlyphAtlas.hpp"

#include <algorithm>
#include <numeric>

namespace engine {

namespace {

constexpr int kPadding = 1;  // clear pixels around each glyph, so that filtering does not bleed

}  // namespace

// The buffer and the texture are sized from width_ and height_, so those must stay declared before
// them.
GlyphAtlas::GlyphAtlas(std::string textureName, int initialSize, int maxSize)
    : width_(std::max(initialSize, 16)),
      height_(std::max(initialSize, 16)),
      maxSize_(std::max(maxSize, std::max(initialSize, 16))),
      coverage_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)),
      texture_(std::make_unique<Texture>(std::move(textureName), width_, height_)) {
    texture_->wrapMode = TextureWrapMode::Clamp;
    texture_->filterMode = FilterMode::Bilinear;
}

// Changes the slot and shelves only on success, so a caller can retry after growing. With padding,
// a glyph 10 high needs 12 and may use a shelf of 16 (48 >= 48); one 9 high needs 11 and may not
// (44 < 48).
bool GlyphAtlas::Place(Slot& slot) {
    const int w = slot.width + 2 * kPadding;
    const int h = slot.height + 2 * kPadding;
    if (w > width_ || h > height_) return false;
    for (Shelf& shelf : shelves_) {
        // A shelf takes glyphs up to its height, and not much smaller ones, so little is wasted.
        if (h <= shelf.height && h * 4 >= shelf.height * 3 && shelf.used + w <= width_) {
            slot.x = shelf.used + kPadding;
            slot.y = shelf.y + kPadding;
            shelf.used += w;
            return true;
        }
    }
    // Shelves stack in order, so the last one marks where free space begins.
    const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    if (top + h > height_) return false;
    shelves_.push_back({top, h, w});
    slot.x = kPadding;
    slot.y = top + kPadding;
    return true;
}

void GlyphAtlas::Draw(const Slot& slot) {
    for (int row = 0; row < slot.height; ++row) {
        // Bitmap rows run top-down, texture rows bottom-up.
        const int y = slot.y + slot.height - 1 - row;
        std::copy_n(slot.coverage.begin() + static_cast<std::ptrdiff_t>(row) * slot.width, slot.width,
                    coverage_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + slot.x);
    }
    dirty_ = true;
}

// Place works on the members, so the new size is set first and put back on failure. Positions are
// tried on a copy of the slots and kept only when every glyph fits. Sorting indices rather than
// slots keeps the slot numbers callers hold.
bool GlyphAtlas::Repack(int width, int height) {
    std::vector<std::size_t> order(slots_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return slots_[a].height > slots_[b].height; });
    const int oldWidth = width_;
    const int oldHeight = height_;
    auto oldShelves = std::move(shelves_);
    shelves_.clear();
    width_ = width;
    height_ = height;
    std::vector<Slot> placed = slots_;
    for (std::size_t index : order) {
        if (!Place(placed[index])) {
            width_ = oldWidth;
            height_ = oldHeight;
            shelves_ = std::move(oldShelves);
            return false;
        }
    }
    slots_ = std::move(placed);
    uvs_.clear();
    for (const Slot& slot : slots_) uvs_.push_back(UvOf(slot));
    coverage_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    for (const Slot& slot : slots_) Draw(slot);
    // Callers that kept texture coordinates compare this count to learn that they must ask again.
    ++generation_;
    return true;
}

int GlyphAtlas::Add(int width, int height, std::span<const std::uint8_t> coverage) {
    if (width <= 0 || height <= 0 || coverage.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return -1;
    Slot slot;
    slot.width = width;
    slot.height = height;
    slot.coverage.assign(coverage.begin(), coverage.begin() + static_cast<std::ptrdiff_t>(width) * height);
    // The new slot joins slots_ only after it is placed, so Repack moves just the older glyphs and
    // the loop then tries this one again. From 256 to a limit of 4096 it can grow four times.
    while (!Place(slot)) {
        if (width_ >= maxSize_ && height_ >= maxSize_) return -1;
        // Twice the size, everything packed again tallest first (shelves filled as glyphs came
        // leave gaps).
        const int grownWidth = std::min(width_ * 2, maxSize_);
        const int grownHeight = std::min(height_ * 2, maxSize_);
        if (!Repack(grownWidth, grownHeight)) return -1;
    }
    uvs_.push_back(UvOf(slot));
    slots_.push_back(std::move(slot));
    Draw(slots_.back());
    return static_cast<int>(slots_.size()) - 1;
}

// Covers the glyph without its padding: x 1 and width 10 on an atlas 256 wide give 1/256 to
// 11/256.
GlyphAtlas::UvRect GlyphAtlas::UvOf(const Slot& s) const {
    const float w = static_cast<float>(width_);
    const float h = static_cast<float>(height_);
    return {{static_cast<float>(s.x) / w, static_cast<float>(s.y) / h},
            {static_cast<float>(s.x + s.width) / w, static_cast<float>(s.y + s.height) / h}};
}

// Converts the whole atlas, not just the new glyphs, so add a batch first and flush once.
void GlyphAtlas::Flush() {
    if (!dirty_) return;
    std::vector<Color32> pixels(coverage_.size());
    for (std::size_t i = 0; i < coverage_.size(); ++i) pixels[i] = Color32(255, 255, 255, coverage_[i]);
    if (texture_->Width() == width_ && texture_->Height() == height_) {
        texture_->SetPixels32(pixels);
    } else {
        texture_->Reinitialize(width_, height_, pixels);
    }
    dirty_ = false;
}

}  // namespace engine

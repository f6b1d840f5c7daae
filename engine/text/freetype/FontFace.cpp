/*
 * Opens a font held in memory with FreeType at one pixel size, and puts two HarfBuzz fonts over
 * it: one that reads FreeType directly, and a sub-font that answers character lookups from a small
 * cache. Shaping goes through the sub-font and a list of shape plans kept per face, while Render
 * draws single glyphs into coverage bitmaps. Every face shares one FreeType library, which lives
 * as long as some face holds it. The cache, the plans and FreeType's glyph slot change even in
 * const calls and have no lock, so calls on one face must not overlap.
 */
#include "engine/text/freetype/FontFace.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace engine::text_detail {

// One FreeType library for the process, alive while any face is: faces can outlive whatever
// static first asked for a library.
class FreeTypeLibrary {
public:
    // Only a weak reference is kept here, so the library closes with its last holder and a later
    // call starts a new one. The lock covers both the check and the creation, so two threads
    // cannot each make one. After a failed start nothing is stored, and the next call tries again.
    static std::shared_ptr<FreeTypeLibrary> Get() {
        static std::mutex mutex;
        static std::weak_ptr<FreeTypeLibrary> current;
        std::lock_guard lock(mutex);
        auto library = current.lock();
        if (!library) {
            // The constructor is private, which rules out std::make_shared.
            library = std::shared_ptr<FreeTypeLibrary>(new FreeTypeLibrary());
            if (!library->handle) return nullptr;
            current = library;
        }
        return library;
    }
    ~FreeTypeLibrary() {
        if (handle) FT_Done_FreeType(handle);
    }
    FT_Library handle = nullptr;

private:
    FreeTypeLibrary() {
        if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
    }
};

namespace {

// The character map's answers met lately, by code point: shaping asks once per character, and
// FreeType searches its map every time. A face's map never changes.
struct CmapCache {
    struct Entry {
        // Marks an unused slot, so that a first lookup of code point 0 is not taken for a hit.
        hb_codepoint_t code = kNoCode;
        hb_codepoint_t glyph = 0;
        bool found = false;
    };
    static constexpr hb_codepoint_t kNoCode = 0xFFFFFFFFu;  // not a code point
    static constexpr std::size_t kSize = 1024;  // a power of two
    std::vector<Entry> entries = std::vector<Entry>(kSize);
};

hb_bool_t CachedNominalGlyph(hb_font_t* font, void* data, hb_codepoint_t code, hb_codepoint_t* glyph, void*) {
    // The low ten bits choose the slot, so U+0041 and U+0441 both land in slot 0x41 and the later
    // one replaces the earlier.
    auto& entry = static_cast<CmapCache*>(data)->entries[code & (CmapCache::kSize - 1)];
    if (entry.code != code) {
        hb_codepoint_t found = 0;
        // A missing character is stored too, with found false, so asking again does not repeat the
        // search.
        entry.found = hb_font_get_nominal_glyph(hb_font_get_parent(font), code, &found) != 0;
        entry.glyph = found;
        entry.code = code;
    }
    *glyph = entry.glyph;
    return entry.found;
}

// Strides are in bytes, since the codes and glyphs may be fields inside larger records. The result
// is how many leading characters were mapped: if the third of five is missing, it returns 2.
unsigned CachedNominalGlyphs(hb_font_t* font, void* data, unsigned count, const hb_codepoint_t* firstCode, unsigned codeStride,
                             hb_codepoint_t* firstGlyph, unsigned glyphStride, void*) {
    for (unsigned i = 0; i < count; ++i) {
        const auto code = *reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(firstCode) + i * codeStride);
        auto* glyph = reinterpret_cast<hb_codepoint_t*>(reinterpret_cast<char*>(firstGlyph) + i * glyphStride);
        if (!CachedNominalGlyph(font, data, code, glyph, nullptr)) return i;
    }
    return count;
}

// Everything but the character map is asked of the parent font, FreeType's.
hb_font_funcs_t* CachedCmapFuncs() {
    // Built once and shared by all faces; each face's own cache arrives through the data pointer
    // instead.
    static hb_font_funcs_t* const funcs = [] {
        hb_font_funcs_t* f = hb_font_funcs_create();
        hb_font_funcs_set_nominal_glyph_func(f, CachedNominalGlyph, nullptr, nullptr);
        hb_font_funcs_set_nominal_glyphs_func(f, CachedNominalGlyphs, nullptr, nullptr);
        hb_font_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

}  // namespace

struct FontFace::Impl {
    // Declared before the other members and so destroyed after them; ~Impl releases the face while
    // the library is still open.
    std::shared_ptr<FreeTypeLibrary> library;
    FT_Face face = nullptr;
    CmapCache cmap;
    // Plans, found once instead of in the face's list for every run shaped.
    struct Plan {
        hb_segment_properties_t props;
        // Compared by address, not by content.
        const hb_feature_t* features;
        unsigned count;
        hb_shape_plan_t* plan;
    };
    std::vector<Plan> plans;
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

// FT_Error_String gives null when FreeType is built without its messages; the text then reads like
// "not a readable font (FreeType error 2)".
std::string FreeTypeProblem(std::string_view what, FT_Error code) {
    std::string message(what);
    message += " (FreeType error ";
    message += std::to_string(code);
    if (const char* text = FT_Error_String(code)) {
        message += ": ";
        message += text;
    }
    message += ")";
    return message;
}

// FreeType measures in 1/64 pixel: 896 becomes 14.0.
float Pixels(FT_Pos value) { return static_cast<float>(value) / 64.0f; }

}  // namespace

FontFace::FontFace(std::unique_ptr<Impl> impl, int pixelSize) : impl_(std::move(impl)), pixelSize_(pixelSize) {}

FontFace::~FontFace() {
    // Plans first: they point at the face without holding it.
    for (const auto& plan : impl_->plans) hb_shape_plan_destroy(plan.plan);
    // The sub-font reads impl_->cmap, which still exists here because members are destroyed after
    // this body.
    if (shapingCached_) hb_font_destroy(shapingCached_);
    if (shaping_) hb_font_destroy(shaping_);
}

// On failure returns null with the reason in error, and impl frees whatever was already opened.
// Sizes below 1 are treated as 1.
std::unique_ptr<FontFace> FontFace::Open(std::span<const std::byte> bytes, int faceIndex, int pixelSize, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->library = FreeTypeLibrary::Get();
    if (!impl->library) {
        error = "the font library could not start";
        return nullptr;
    }
    if (bytes.empty()) {
        error = "no font data";
        return nullptr;
    }
    FT_Error code = FT_New_Memory_Face(impl->library->handle, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                       static_cast<FT_Long>(bytes.size()), faceIndex, &impl->face);
    if (code != 0) {
        impl->face = nullptr;
        error = FreeTypeProblem("not a readable font", code);
        return nullptr;
    }
    FT_Face face = impl->face;
    if (!FT_IS_SCALABLE(face) || face->num_glyphs <= 0 || face->units_per_EM == 0) {
        error = "not a scalable outline font";
        return nullptr;
    }
    // FreeType selects a Unicode map by itself when opening a face, and leaves this null if it
    // finds none.
    if (!face->charmap) {
        error = "the font has no Unicode character map";
        return nullptr;
    }
    code = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(pixelSize, 1)));
    if (code != 0) {
        error = FreeTypeProblem("the font cannot be sized", code);
        return nullptr;
    }
    std::unique_ptr<FontFace> result(new FontFace(std::move(impl), std::max(pixelSize, 1)));
    const FT_Size_Metrics& m = face->size->metrics;
    result->metrics_.ascent = Pixels(m.ascender);
    // FreeType's descender is normally negative: -192 gives a descent of 3.0, and a positive one
    // is clamped to 0.
    result->metrics_.descent = std::max(0.0f, -Pixels(m.descender));
    // Never less than ascent plus descent: a height of 16 with 13 and 4 becomes 17, so
    // neighbouring lines do not overlap.
    result->metrics_.lineHeight = std::max(Pixels(m.height), result->metrics_.ascent + result->metrics_.descent);
    if (result->metrics_.lineHeight <= 0.0f) {
        // Broken vertical metrics: fall back to the em size so that lines still stack.
        result->metrics_.ascent = static_cast<float>(result->pixelSize_) * 0.8f;
        result->metrics_.descent = static_cast<float>(result->pixelSize_) * 0.2f;
        result->metrics_.lineHeight = static_cast<float>(result->pixelSize_);
    }
    // Must follow FT_Set_Pixel_Sizes, because HarfBuzz takes its scale from the face's size at
    // this moment.
    result->shaping_ = hb_ft_font_create_referenced(face);
    result->shapingCached_ = hb_font_create_sub_font(result->shaping_);
    // The cache's address stays valid because Impl is on the heap and does not move. No destroy
    // callback is given, since Impl owns the cache.
    hb_font_set_funcs(result->shapingCached_, CachedCmapFuncs(), &result->impl_->cmap, nullptr);
    return result;
}

unsigned FontFace::GlyphIndex(char32_t code) const { return FT_Get_Char_Index(impl_->face, code); }

float FontFace::Advance(unsigned glyph) const {
    // Synthetic bold is not included; BoldExtraAdvance gives that part.
    return static_cast<float>(hb_font_get_glyph_h_advance(shaping_, glyph)) / 64.0f;
}

// The list keeps the reference to each plan until the destructor, so callers must not destroy what
// they get.
hb_shape_plan_t* FontFace::ShapePlan(const hb_segment_properties_t& props, const hb_feature_t* features, unsigned count) const {
    for (auto& plan : impl_->plans) {
        if (plan.features == features && plan.count == count && hb_segment_properties_equal(&plan.props, &props)) return plan.plan;
    }
    unsigned coordCount = 0;
    const int* coords = hb_font_get_var_coords_normalized(shapingCached_, &coordCount);
    hb_shape_plan_t* plan =
        hb_shape_plan_create_cached2(hb_font_get_face(shapingCached_), &props, features, count, coords, coordCount, nullptr);
    impl_->plans.push_back({props, features, count, plan});
    return plan;
}

bool FontFace::IsBoldFace() const { return (impl_->face->style_flags & FT_STYLE_FLAG_BOLD) != 0; }
bool FontFace::IsItalicFace() const { return (impl_->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }

std::string FontFace::FamilyName() const { return impl_->face->family_name ? impl_->face->family_name : ""; }

// Each load overwrites the face's single glyph slot, so the pixels are copied into out. When it
// returns false, out is empty.
bool FontFace::Render(unsigned glyph, bool bold, bool italic, GlyphBitmap& out) const {
    FT_Face face = impl_->face;
    out = {};
    // Outlines only: synthetic styles need them, and embedded bitmaps would ignore the size.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    // Both effects reshape the outline, so they must come before FT_Render_Glyph; a face that is
    // already bold or italic is not altered twice.
    if (bold && !IsBoldFace()) FT_GlyphSlot_Embolden(slot);
    if (italic && !IsItalicFace()) FT_GlyphSlot_Oblique(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    // A damaged outline can claim a glyph far larger than any atlas; such a glyph is not drawn.
    constexpr unsigned kMaxSide = 1024;
    if (bitmap.width > kMaxSide || bitmap.rows > kMaxSide) return false;
    out.width = static_cast<int>(bitmap.width);
    out.rows = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.rows));
    for (int row = 0; row < out.rows; ++row) {
        // Rows in FreeType's bitmap are pitch bytes apart, which may exceed the width, while out
        // is packed. With width 13 and pitch 16, row 2 is read from byte 32 and written at byte
        // 26.
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::memcpy(out.coverage.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(out.width), source,
                    static_cast<std::size_t>(out.width));
    }
    return true;
}

}  // namespace engine::text_detail

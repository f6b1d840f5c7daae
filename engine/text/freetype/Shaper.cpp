/*
 * Shapes runs of characters into glyphs with HarfBuzz. Shape refills the one buffer the object
 * owns, settles direction, script and language, takes a plan for them from the font face, runs it
 * and appends the result to the caller's list. Each call overwrites that buffer, so two threads
 * must not shape through one object at once.
 */
#include "engine/text/freetype/Shaper.hpp"

#include "engine/text/freetype/FontFace.hpp"

#include <hb.h>

#include <array>

namespace engine::text_detail {

namespace {

const std::array<hb_feature_t, 2>& Features() {
    static const std::array<hb_feature_t, 2> features = [] {
        std::array<hb_feature_t, 2> f{};
        hb_feature_from_string("-liga", -1, &f[0]);
        hb_feature_from_string("-clig", -1, &f[1]);
        return f;
    }();
    return features;
}

}  // namespace

Shaper::Shaper() : buffer_(hb_buffer_create()) {}

Shaper::~Shaper() { hb_buffer_destroy(buffer_); }

void Shaper::Shape(const FontFace& face, std::span<const char32_t> text, int start, int length, std::vector<ShapedGlyph>& out) {
    hb_buffer_clear_contents(buffer_);
    // The whole text goes in with the run as a window, so cluster values count from the start of
    // `text`, not of the run.
    hb_buffer_add_utf32(buffer_, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(start), length);
    hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
    // Fills in only what is still unset, so the direction above stays; the text must be in already
    // for the script to be found.
    hb_buffer_guess_segment_properties(buffer_);
    hb_segment_properties_t props;
    hb_buffer_get_segment_properties(buffer_, &props);
    const auto& features = Features();
    const auto featureCount = static_cast<unsigned>(features.size());
    hb_shape_plan_execute(face.ShapePlan(props, features.data(), featureCount), face.ShapingFont(), buffer_, features.data(), featureCount);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &count);
    // No reserve here: an exact reserve per run would copy everything shaped so far each time.
    for (unsigned i = 0; i < count; ++i) {
        // Positions come in 64ths: 640 gives 10.0.
        out.push_back({infos[i].codepoint, static_cast<int>(infos[i].cluster), static_cast<float>(positions[i].x_advance) / 64.0f,
                       static_cast<float>(positions[i].x_offset) / 64.0f, static_cast<float>(positions[i].y_offset) / 64.0f});
    }
}

}  // namespace engine::text_detail

// 10,000 glyphs of mixed Latin and Chinese text shaped and laid out by TextGenerator (wrapped
// in a 600-pixel box, vertices and all), against the same text shaped by bare HarfBuzz over
// FreeType faces, in the same runs of one font (the anchor). Each round lays the text out in a
// fresh generator, as a label's first layout would; the fonts stay warm, as they do in a running
// app: faces with the character map answers and shaping plans they keep, and the atlas. Rounds
// alternate; the figure is the median of the per-round ratios (goal <= 1.5x).
#include "bench/support/Median.hpp"
#include "bench/support/Timing.hpp"
#include "engine/core/Log.hpp"
#include "engine/text/BuiltinFont.hpp"
#include "engine/text/Font.hpp"
#include "engine/text/TextGenerator.hpp"
#include "engine/text/Utf8.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Both sides get the same string from MixedText, but in different shape: BareShaper decodes it and
// cuts it into font runs once in Prepare, so its timed Shape does nothing but reshape them, while
// Populate receives the raw UTF-8 on each call. Prepare has to run before Shape, which walks the
// stored runs and returns 0 without them. One untimed call of each side precedes the rounds, whose
// seconds and ratios main collects and reduces to medians.
constexpr int kGlyphs = 10000;
// An odd count, so each median is a value that was really measured, not a mean of two.
constexpr int kRounds = 15;
constexpr int kPixelSize = 20;

// Cycles through the four pieces, adding whole ones until the count of characters other than
// spaces and line breaks reaches kGlyphs. The pieces count 36, 15, 22 and 13, so 116 full cycles
// give 9976 and one more first piece ends the loop at 10012.
std::string MixedText() {
    const std::string pieces[] = {"The quick brown fox jumps over the lazy dog. ", "小朋友们一起来学习中文和英文。", "Count 123, play and learn! ",
                                  "我们在花园里看见一只小猫。\n"};
    std::string text;
    int glyphs = 0;
    for (int i = 0; glyphs < kGlyphs; ++i) {
        const std::string& piece = pieces[i % 4];
        for (char32_t c : engine::DecodeUtf8(piece)) {
            if (c != U' ' && c != U'\n') ++glyphs;
        }
        text += piece;
    }
    return text;
}

// The anchor: one FreeType face and HarfBuzz font per font file, the text cut into runs of one
// font beforehand.
class BareShaper {
public:
    BareShaper() {
        FT_Init_FreeType(&library_);
        FT_New_Face(library_, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &latin_);
        FT_New_Face(library_, "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0, &cjk_);
        FT_Set_Pixel_Sizes(latin_, 0, kPixelSize);
        FT_Set_Pixel_Sizes(cjk_, 0, kPixelSize);
        // The font takes its scale from the face's current size, so the pixel sizes must be set
        // before this. It also holds its own reference to the face.
        latinFont_ = hb_ft_font_create_referenced(latin_);
        cjkFont_ = hb_ft_font_create_referenced(cjk_);
        buffer_ = hb_buffer_create();
        // Shaped as the generator shapes: one glyph per character, no ligatures.
        hb_feature_from_string("-liga", -1, &features_[0]);
        hb_feature_from_string("-clig", -1, &features_[1]);
    }
    // Fonts go before the faces they reference, and the library last, because FT_Done_FreeType
    // frees whatever faces are left.
    ~BareShaper() {
        hb_buffer_destroy(buffer_);
        hb_font_destroy(latinFont_);
        hb_font_destroy(cjkFont_);
        FT_Done_Face(latin_);
        FT_Done_Face(cjk_);
        FT_Done_FreeType(library_);
    }
    // Line breaks belong to no run. The first piece becomes the run {0, 45, latin}, its trailing
    // space included; the Chinese piece after it starts a new run at 45.
    void Prepare(const std::u32string& text) {
        text_ = text;
        runs_.clear();
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == U'\n') {
                ++i;
                continue;
            }
            // The Latin face wins whenever it has the character; all others go to the CJK face,
            // even ones it may lack.
            const bool latin = FT_Get_Char_Index(latin_, text[i]) != 0;
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != U'\n' && (FT_Get_Char_Index(latin_, text[end]) != 0) == latin) ++end;
            runs_.push_back({static_cast<unsigned>(i), static_cast<int>(end - i), latin});
            i = end;
        }
    }
    unsigned Shape() {
        unsigned total = 0;
        for (const Run& run : runs_) {
            hb_buffer_clear_contents(buffer_);
            // Passing the whole text with an offset and length lets HarfBuzz see the characters
            // around the run as context.
            hb_buffer_add_utf32(buffer_, reinterpret_cast<const std::uint32_t*>(text_.data()), static_cast<int>(text_.size()),
                                run.start, run.length);
            // Clearing the buffer also reset its direction, script and language, so they are
            // guessed anew for each run.
            hb_buffer_guess_segment_properties(buffer_);
            hb_shape(run.latin ? latinFont_ : cjkFont_, buffer_, features_, 2);
            // After shaping, the length counts glyphs instead of characters, spaces among them.
            total += hb_buffer_get_length(buffer_);
        }
        return total;
    }

private:
    struct Run {
        unsigned start;
        int length;
        bool latin;
    };
    FT_Library library_ = nullptr;
    FT_Face latin_ = nullptr;
    FT_Face cjk_ = nullptr;
    hb_font_t* latinFont_ = nullptr;
    hb_font_t* cjkFont_ = nullptr;
    hb_buffer_t* buffer_ = nullptr;
    hb_feature_t features_[2]{};
    // Kept as a member because the runs hold only offsets into it.
    std::u32string text_;
    std::vector<Run> runs_;
};


}  // namespace

int main(int argc, char** argv) {
    // An optional round count, for profiling.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRounds;
    engine::Log::SetEcho(false);
    const std::string text = MixedText();
    if (!engine::GetBuiltinFont()) {
        std::fprintf(stderr, "bench_text: the built-in font is missing\n");
        return 1;
    }
    engine::TextGenerationSettings settings;
    settings.fontSize = kPixelSize;
    settings.richText = false;
    settings.generationExtents = {600.0f, 100.0f};
    settings.verticalOverflow = engine::VerticalWrapMode::Overflow;
    BareShaper bare;
    bare.Prepare(engine::DecodeUtf8(text));

    // Warm-up: glyphs into the atlas, faces opened.
    engine::TextGenerator warm;
    warm.Populate(text, settings);
    const unsigned shaped = bare.Shape();
    auto layOut = [&] {
        engine::TextGenerator generator;
        generator.Populate(text, settings);
    };
    std::vector<double> ratios;
    std::vector<double> ours;
    std::vector<double> anchor;
    for (int round = 0; round < rounds; ++round) {
        double a = 0.0, o = 0.0;
        if (round % 2 == 0) {
            a = hub::bench::SecondsFor([&] { bare.Shape(); });
            o = hub::bench::SecondsFor(layOut);
        } else {
            o = hub::bench::SecondsFor(layOut);
            a = hub::bench::SecondsFor([&] { bare.Shape(); });
        }
        ours.push_back(o);
        anchor.push_back(a);
        ratios.push_back(o / a);
    }
    std::printf("text layout: %d glyphs drawn (%u shaped by the anchor), %d lines\n", warm.CharacterCountVisible(), shaped,
                warm.LineCount());
    std::printf("  TextGenerator::Populate  %.3f ms (median)\n", hub::bench::Median(ours) * 1e3);
    std::printf("  bare HarfBuzz shaping    %.3f ms (median)\n", hub::bench::Median(anchor) * 1e3);
    std::printf("  ratio %.2fx (goal <= 1.5x)\n", hub::bench::Median(ratios));
    return 0;
}

/*
 * Checks font loading, glyph lookup, shaping and atlas packing, from whole font files down to
 * single pixels. All but the atlas test read one real font and pass its bytes to Font::FromBytes
 * or FontFace::Open; the atlas test makes its own bitmaps. Answers are mostly compared with a
 * second source, such as a fresh face or a direct glyph lookup, rather than with fixed numbers.
 */
#include "tests/engine/text/TextFixtures.hpp"

#include "engine/text/Font.hpp"
#include "engine/text/GlyphAtlas.hpp"
#include "engine/text/TextGenerator.hpp"
#include "engine/text/freetype/FontFace.hpp"
#include "engine/text/freetype/Shaper.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using hub::test::ReadBytes;

// Cuts its own copy to `keep` bytes first, then overwrites a range that stops at the cut if it
// would run past it. A count of 0 only cuts: (good, 12, 0, 0) gives the first 12 bytes. The fixed
// seed repeats the same damage in each run.
std::vector<std::byte> Damaged(std::vector<std::byte> bytes, std::size_t keep, std::size_t scrambleFrom, std::size_t scrambleCount) {
    bytes.resize(std::min(keep, bytes.size()));
    std::mt19937 random(7);
    for (std::size_t i = scrambleFrom; i < scrambleFrom + scrambleCount && i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::byte>(random());
    }
    return bytes;
}

TEST(Font, RefusesBytesThatAreNoUsableFontWithAnError) {
    const auto good = ReadBytes(hub::test::kDejaVuPath);
    // If the file came back empty, the damaged cases would be empty too and pass for the wrong
    // reason.
    ASSERT_GT(good.size(), 1000u);
    // The file starts with a 12-byte header followed by 16-byte table records, so scrambling bytes
    // 12 to 211 spoils twelve records and half of the next while the header stays whole.
    const std::vector<std::pair<const char*, std::vector<std::byte>>> cases{
        {"empty", {}},
        {"text", {std::byte{'h'}, std::byte{'i'}}},
        {"header only", Damaged(good, 12, 0, 0)},
        {"scrambled table directory", Damaged(good, good.size(), 12, 200)},
    };
    for (const auto& [label, bytes] : cases) {
        // Declared inside the loop so that a message from an earlier case cannot satisfy the
        // check.
        std::string error;
        EXPECT_EQ(engine::Font::FromBytes("bad", bytes, error), nullptr) << label;
        EXPECT_FALSE(error.empty()) << label;
    }
}

TEST(Font, ADamagedOutlineStillLaysOutWithoutCrashing) {
    // Glyph data cut off half way: the face opens, the glyphs it cannot load draw nothing.
    const auto good = ReadBytes(hub::test::kDejaVuPath);
    std::string error;
    // The length stays the same; random bytes replace the second half, and the tables' directory
    // at the start is untouched.
    auto font = engine::Font::FromBytes("cut", Damaged(good, good.size(), good.size() / 2, good.size() / 2), error);
    if (!font) GTEST_SKIP() << "refused outright: " << error;
    engine::TextGenerator generator;
    auto settings = hub::test::Box(300.0f, 100.0f);
    settings.font = font.get();
    EXPECT_TRUE(generator.Populate("Quick zebra 你好", settings));
    // The text has 14 characters, two of them spaces, so this ceiling holds however many glyphs
    // fail to load.
    EXPECT_LE(generator.CharacterCountVisible(), 14);
}

TEST(Font, ReportsCharacterInfoForRequestedCharacters) {
    std::string error;
    auto font = engine::Font::FromBytes("dejavu", ReadBytes(hub::test::kDejaVuPath), error);
    ASSERT_NE(font, nullptr) << error;
    engine::CharacterInfo info;
    // A lookup does not draw: it fails until that character has been requested at that size and,
    // as the bold check below shows, in that style.
    EXPECT_FALSE(font->GetCharacterInfo(U'W', info, 32));
    font->RequestCharactersInTexture("Wi", 32);
    ASSERT_TRUE(font->GetCharacterInfo(U'W', info, 32));
    engine::CharacterInfo narrow;
    ASSERT_TRUE(font->GetCharacterInfo(U'i', narrow, 32));
    EXPECT_GT(info.advance, narrow.advance);
    EXPECT_GT(info.glyphHeight(), 20);
    EXPECT_LT(info.glyphHeight(), 32);
    EXPECT_GT(info.uvTopRight.x, info.uvBottomLeft.x);
    engine::CharacterInfo bold;
    EXPECT_FALSE(font->GetCharacterInfo(U'W', bold, 32, engine::FontStyle::Bold));
    font->RequestCharactersInTexture("W", 32, engine::FontStyle::Bold);
    ASSERT_TRUE(font->GetCharacterInfo(U'W', bold, 32, engine::FontStyle::Bold));
    EXPECT_GT(bold.advance, info.advance);
    const auto metrics = font->Metrics(32);
    EXPECT_GT(metrics.ascent, 20.0f);
    EXPECT_GE(metrics.lineHeight, metrics.ascent + metrics.descent);
}

TEST(FontFace, ShapingFindsTheMapsGlyphsAlsoForCodePointsThatShareAKeptAnswer) {
    const auto bytes = ReadBytes(hub::test::kDejaVuPath);
    std::string error;
    auto face = engine::text_detail::FontFace::Open(bytes, 0, 20, error);
    ASSERT_NE(face, nullptr) << error;
    // U+0441 and U+0442 (Cyrillic) share their kept answers' places with A and B (their low ten
    // bits are equal); U+4E2D is not in the face. Each is asked for again after the other.
    const std::u32string text = U"A\u0441A\u0441B\u0442\u4E2DB\u0442\u4E2DA";
    // Glyph 0 means the face lacks the character, so the text also covers a "not found" answer.
    ASSERT_EQ(face->GlyphIndex(U'\u4E2D'), 0u);
    engine::text_detail::Shaper shaper;
    // The second round starts with the places as the first one left them.
    for (int round = 0; round < 2; ++round) {
        std::vector<engine::text_detail::ShapedGlyph> glyphs;
        shaper.Shape(*face, text, 0, static_cast<int>(text.size()), glyphs);
        ASSERT_EQ(glyphs.size(), text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            EXPECT_EQ(glyphs[i].glyph, face->GlyphIndex(text[i])) << "character " << i << ", round " << round;
        }
    }
}

TEST(FontFace, EachScriptIsShapedByItsOwnPlanWhateverTheFaceShapedBefore) {
    const auto bytes = ReadBytes(hub::test::kDejaVuPath);
    std::string error;
    auto shapedLatinFirst = engine::text_detail::FontFace::Open(bytes, 0, 20, error);
    auto fresh = engine::text_detail::FontFace::Open(bytes, 0, 20, error);
    ASSERT_TRUE(shapedLatinFirst && fresh) << error;
    // Arabic letters take joined forms inside a word, which a Latin plan would not apply.
    const std::u32string latin = U"word";
    const std::u32string arabic = U"\u0628\u0628\u0628";
    engine::text_detail::Shaper shaper;
    auto shape = [&](const engine::text_detail::FontFace& face, const std::u32string& text) {
        std::vector<engine::text_detail::ShapedGlyph> glyphs;
        shaper.Shape(face, text, 0, static_cast<int>(text.size()), glyphs);
        std::vector<unsigned> ids;
        for (const auto& glyph : glyphs) ids.push_back(glyph.glyph);
        return ids;
    };
    shape(*shapedLatinFirst, latin);
    const auto joined = shape(*shapedLatinFirst, arabic);
    EXPECT_EQ(joined, shape(*fresh, arabic));
    ASSERT_EQ(joined.size(), 3u);
    // Equal results alone could both be wrong. The first glyph stands at one end of the word and
    // joins a neighbour, so it must differ from the plain mapping.
    EXPECT_NE(joined[0], shapedLatinFirst->GlyphIndex(arabic[0]));  // not the isolated form
    // Now the order is reversed: both faces have just shaped Arabic before this Latin word.
    EXPECT_EQ(shape(*shapedLatinFirst, latin), shape(*fresh, latin));
}

TEST(GlyphAtlas, GrowsAndRepacksKeepingEveryGlyphAndItsTexture) {
    // The twenty bitmaps have sides of 5 to 8 and cover 870 pixels, more than the 256 of a 16 by
    // 16 atlas, so it has to grow, yet they fit well within 64 by 64.
    engine::GlyphAtlas atlas("atlas", 16, 64);
    engine::Texture* texture = &atlas.GetTexture();
    std::vector<int> slots;
    // Each bitmap is one grey level so that its pixels can be found again after a repack, with a
    // brighter top row (bitmaps come top row first; the texture's rows count from the bottom).
    for (int i = 0; i < 20; ++i) {
        const int side = 5 + i % 4;
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(side * side), static_cast<std::uint8_t>(10 + i));
        std::fill_n(coverage.begin(), side, std::uint8_t{200});
        slots.push_back(atlas.Add(side, side, coverage));
        ASSERT_GE(slots.back(), 0) << i;
    }
    atlas.Flush();
    EXPECT_GT(atlas.Generation(), 0u);
    EXPECT_EQ(&atlas.GetTexture(), texture);
    EXPECT_EQ(texture->Width(), atlas.Width());
    EXPECT_GT(atlas.Width(), 16);
    for (int i = 0; i < 20; ++i) {
        // Asked for only after all the adding, since growth changes both the place and the scale
        // of a glyph; the slot number is what stays valid.
        const auto uv = atlas.Uv(slots[static_cast<std::size_t>(i)]);
        const int x = static_cast<int>(uv.min.x * static_cast<float>(atlas.Width()));
        const int y = static_cast<int>(uv.min.y * static_cast<float>(atlas.Height()));
        // uv.max is the edge just past the glyph, hence the -1: a side of 5 from row 1 ends at 6,
        // and its top row is 5.
        const int top = static_cast<int>(uv.max.y * static_cast<float>(atlas.Height())) - 1;
        EXPECT_EQ(texture->GetPixel(x, y).a, 10 + i) << i;
        EXPECT_EQ(texture->GetPixel(x, top).a, 200) << i;
        EXPECT_EQ(texture->GetPixel(x - 1, y).a, 0) << i;  // the padding
    }
    // Past the largest size a glyph is refused, not drawn over others.
    std::vector<std::uint8_t> big(70 * 70, 1);
    EXPECT_EQ(atlas.Add(70, 70, big), -1);
}

}  // namespace

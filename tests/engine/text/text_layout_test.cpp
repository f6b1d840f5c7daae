/*
 * Checks how TextGenerator turns a string and a rectangle into lines, character positions and
 * quads. Each test fills in settings through Box, calls Populate, then reads the results, which
 * describe the latest Populate call. Expected values are mostly measured with the same engine,
 * through WidthOf, a first layout or a second generator, so few depend on the exact shapes of the
 * font. The later tests cover state that outlives one layout: the glyph atlas, the fallback
 * answers, the reused generator and the built-in font.
 */
#include "tests/engine/text/TextFixtures.hpp"

#include "engine/assets/AssetStore.hpp"
#include "engine/text/BuiltinFont.hpp"
#include "engine/text/Font.hpp"
#include "engine/text/TextGenerator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using hub::test::Box;
using hub::test::LineTexts;
using hub::test::WidthOf;

struct BreakCase {
    const char* text;
    const char* fitting;  // the rectangle is as wide as this text
    // As LineTexts gives them, so a space at which a line breaks does not appear.
    std::vector<std::string> lines;
};

TEST(TextLayout, BreaksLatinBetweenWordsAndChineseBetweenCharacters) {
    // A word moves to the next line whole when it would fit there, as "English" does at the width
    // of "学习Engl". It is split only when it is wider than a line by itself, as "abcdefghij" is at
    // the width of "abcde". Chinese needs no space to break, and a line feed breaks even where
    // there is room left.
    const std::vector<BreakCase> cases{
        {"the quick brown fox", "the quick brown", {"the quick brown", "fox"}},
        {"a bc def", "a bc", {"a bc", "def"}},
        {"abcdefghij", "abcde", {"abcde", "fghij"}},
        {"我们一起学习中文", "我们一起", {"我们一起", "学习中文"}},
        {"我们一起学习中文", "我们一起学", {"我们一起学", "习中文"}},
        {"学习English单词", "学习English", {"学习English", "单词"}},
        {"学习English单词", "学习Engl", {"学习", "English", "单词"}},
        {"Hi 你好世界", "Hi 你好", {"Hi 你好", "世界"}},
        {"one\ntwo three", "one two three", {"one", "two three"}},
    };
    for (const auto& c : cases) {
        engine::TextGenerator generator;
        // The height is generous, so no expected line is lost to truncation.
        auto settings = Box(WidthOf(c.fitting), 1000.0f);
        ASSERT_TRUE(generator.Populate(c.text, settings));
        EXPECT_EQ(LineTexts(generator, c.text), c.lines) << c.text << " at the width of " << c.fitting;
        EXPECT_EQ(generator.LineCount(), static_cast<int>(c.lines.size())) << c.text;
    }
}

TEST(TextLayout, CountsLinesOfFeedsAndOverflowAndTruncation) {
    engine::TextGenerator generator;
    ASSERT_TRUE(generator.Populate("one\ntwo\n", Box(500.0f, 500.0f)));
    EXPECT_EQ(generator.LineCount(), 3);  // a final line feed opens an empty line
    ASSERT_TRUE(generator.Populate("", Box(500.0f, 500.0f)));
    // Empty text succeeds but makes no line at all, so the count must be checked before reading
    // Lines()[0].
    EXPECT_EQ(generator.LineCount(), 0);

    auto unwrapped = Box(10.0f, 500.0f);
    unwrapped.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    ASSERT_TRUE(generator.Populate("many words on one line", unwrapped));
    EXPECT_EQ(generator.LineCount(), 1);

    // Two lines' room: the third line and its glyphs are dropped.
    auto settings = Box(500.0f, 0.0f);
    // This roomy layout only serves to learn the line height. If it is 24, the next line sets a
    // height of 48.5, which holds two lines but not the 72 that three need.
    ASSERT_TRUE(generator.Populate("a\nb\nc", Box(500.0f, 500.0f)));
    settings.generationExtents.y = static_cast<float>(generator.Lines()[0].height * 2) + 0.5f;
    ASSERT_TRUE(generator.Populate("a\nb\nc", settings));
    EXPECT_EQ(generator.LineCount(), 2);
    // Only "a" and "b" count, because line feeds draw nothing.
    EXPECT_EQ(generator.CharacterCountVisible(), 2);
    // The rectangle is still too low for three lines; only the overflow mode brings the third one
    // back.
    settings.verticalOverflow = engine::VerticalWrapMode::Overflow;
    ASSERT_TRUE(generator.Populate("a\nb\nc", settings));
    EXPECT_EQ(generator.LineCount(), 3);
}

TEST(TextLayout, DrawsSixVerticesPerVisibleCharacterInTextOrder) {
    engine::TextGenerator generator;
    const std::string text = "Hi 你好 ok";
    ASSERT_TRUE(generator.Populate(text, Box(500.0f, 100.0f)));
    const auto quads = generator.QuadCharacters();
    // Indices count characters, not UTF-8 bytes: 你 is 3 although it takes three bytes, and the
    // spaces at 2 and 5 keep their index but get no quad.
    ASSERT_EQ(std::vector<int>(quads.begin(), quads.end()), (std::vector<int>{0, 1, 3, 4, 6, 7}));
    const auto v = generator.Vertices();
    ASSERT_EQ(v.size(), 6u * quads.size());
    // Lower than any real position, so the first quad passes. All the text is on one line, so left
    // edges that keep rising prove text order.
    float previousLeft = -1e9f;
    for (std::size_t q = 0; q < quads.size(); ++q) {
        const auto* quad = &v[q * 6];
        // Two triangles: top left, top right, bottom right, bottom right, bottom left, top left.
        EXPECT_EQ(quad[0].position.x, quad[5].position.x);
        EXPECT_EQ(quad[2].position.x, quad[3].position.x);
        EXPECT_EQ(quad[0].position.y, quad[1].position.y);
        EXPECT_EQ(quad[2].position.y, quad[4].position.y);
        EXPECT_EQ(quad[0].position.x, quad[4].position.x);
        EXPECT_GT(quad[1].position.x, quad[0].position.x);
        EXPECT_GT(quad[0].position.y, quad[2].position.y);
        EXPECT_GT(quad[0].uv.y, quad[2].uv.y);  // the glyph's top row is higher in the texture
        EXPECT_GT(quad[0].position.x, previousLeft);
        previousLeft = quad[0].position.x;
    }
    EXPECT_NE(generator.GetTexture(), nullptr);
}

// The anchor number holds both directions: anchor / 3 is the row (top, middle, bottom) and anchor
// % 3 the column (left, centre, right). Anchor 5 is row 1, column 2, so the block is centred
// vertically and each line ends at x = 150.
TEST(TextLayout, AlignsTheBlockOnEachOfNineAnchors) {
    const float w = 300.0f, h = 200.0f;
    const std::string text = "ab\nabcdef";
    for (int anchor = 0; anchor < 9; ++anchor) {
        engine::TextGenerator generator;
        auto settings = Box(w, h);
        settings.pivot = {0.5f, 0.5f};  // the rectangle spans [-150, 150] x [-100, 100]
        settings.textAnchor = static_cast<engine::TextAnchor>(anchor);
        ASSERT_TRUE(generator.Populate(text, settings));
        const auto lines = generator.Lines();
        ASSERT_EQ(lines.size(), 2u);
        const float top = lines[0].topY;
        // y grows upwards, so the bottom of the block is the last line's top minus its height.
        const float bottom = lines[1].topY - static_cast<float>(lines[1].height);
        // The expected top follows from the measured block height. For a block 48 high it is 100
        // in the top row, 24 in the middle and -52 at the bottom.
        const float expectTop = anchor / 3 == 0 ? 100.0f : anchor / 3 == 1 ? (top - bottom) / 2.0f : -100.0f + (top - bottom);
        EXPECT_NEAR(top, expectTop, 1.0f) << "anchor " << anchor;
        // Each line on its own: "abcdef" starts at character 3.
        const auto chars = generator.Characters();
        for (auto [first, last] : {std::pair{0, 1}, std::pair{3, 8}}) {
            const float left = chars[static_cast<std::size_t>(first)].cursorPos.x;
            // The right edge is where the last character's advance ends, not where its ink does.
            const float right = chars[static_cast<std::size_t>(last)].cursorPos.x + chars[static_cast<std::size_t>(last)].charWidth;
            const int column = anchor % 3;
            const float measured = column == 0 ? left : column == 1 ? (left + right) / 2.0f : right;
            const float expected = column == 0 ? -150.0f : column == 1 ? 0.0f : 150.0f;
            EXPECT_NEAR(measured, expected, 1.0f) << "anchor " << anchor << " line from " << first;
        }
    }
}

TEST(TextLayout, LineSpacingScalesTheDistanceBetweenLines) {
    engine::TextGenerator generator;
    auto settings = Box(300.0f, 300.0f);
    ASSERT_TRUE(generator.Populate("a\nb", settings));
    // The first line has the greater topY, so this order of subtraction gives a positive distance.
    const float single = generator.Lines()[0].topY - generator.Lines()[1].topY;
    settings.lineSpacing = 2.0f;
    ASSERT_TRUE(generator.Populate("a\nb", settings));
    EXPECT_NEAR(generator.Lines()[0].topY - generator.Lines()[1].topY, 2.0f * single, 0.01f);
    // The leading is the part added by the spacing: if lines are 24 apart at spacing 1, they are
    // 48 apart at 2, and 24 of that is leading.
    EXPECT_NEAR(generator.Lines()[0].leading, single, 0.01f);
}

TEST(TextLayout, RichTextTagsColourSizeAndEmbolden) {
    engine::TextGenerator generator;
    auto settings = Box(800.0f, 200.0f, 48);
    settings.color = {10, 20, 30, 255};
    const std::string text = "<color=#ff000080>R</color>G<b>H</b>H<size=96>S</size>S<color=blue>x</color>";
    ASSERT_TRUE(generator.Populate(text, settings));
    const auto v = generator.Vertices();
    // Quads skip the tags, so the numbers used below are R 0, G 1, bold H 2, plain H 3, large S 4,
    // small S 5 and x 6.
    ASSERT_EQ(generator.CharacterCountVisible(), 7);
    const auto colour = [&](int quad) { return v[static_cast<std::size_t>(quad) * 6].color; };
    // The last two hex digits are the alpha: 80 is 128.
    EXPECT_EQ(colour(0), engine::Color32(255, 0, 0, 128));
    EXPECT_EQ(colour(1), settings.color);
    EXPECT_EQ(colour(6), engine::Color32(0, 0, 255, 255));
    // Vertices 0 and 1 are the top corners of a quad and vertex 2 is its bottom right, which gives
    // the width here and the height below.
    const auto width = [&](int quad) { return v[quad * 6 + 1].position.x - v[quad * 6].position.x; };
    const auto height = [&](int quad) { return v[quad * 6].position.y - v[quad * 6 + 2].position.y; };
    EXPECT_GT(width(2), width(3));  // bold H against plain H
    EXPECT_GT(height(4), 1.5f * height(5));  // S at 96 px against S at 48
    // Tags draw nothing and take no room.
    const auto chars = generator.Characters();
    // Characters() keeps an entry for each character of a tag, here the opening '<', so its
    // indices still match the source text.
    EXPECT_EQ(chars[0].charWidth, 0.0f);
    EXPECT_EQ(generator.QuadCharacters()[0], 17);  // after the 17 characters of the colour tag

    // Unknown or unclosed markup stays text, as does everything with rich text off.
    for (auto [literal, rich] : {std::pair{"<color=nope>x</b>", true}, std::pair{"<b>x</b>", false}}) {
        settings.richText = rich;
        ASSERT_TRUE(generator.Populate(literal, settings));
        // Both strings are ASCII without spaces, so the byte count, 17 and 8, is also the number
        // of quads expected.
        EXPECT_EQ(generator.CharacterCountVisible(), static_cast<int>(std::string(literal).size())) << literal;
    }
}

TEST(TextLayout, BestFitPicksTheLargestSizeThatFits) {
    const std::string text = "A longer sentence that has to wrap over several lines 在这个盒子里";
    engine::TextGenerator generator;
    auto settings = Box(200.0f, 120.0f, 14);
    settings.resizeTextForBestFit = true;
    settings.resizeTextMinSize = 6;
    settings.resizeTextMaxSize = 60;
    ASSERT_TRUE(generator.Populate(text, settings));
    const int used = generator.FontSizeUsedForBestFit();
    // Strict bounds on both sides show that the size came from the search and not from one of its
    // limits.
    EXPECT_GT(used, 6);
    EXPECT_LT(used, 60);
    auto fixed = settings;
    // With best fit off, fontSize alone decides the size that is measured.
    fixed.resizeTextForBestFit = false;
    fixed.fontSize = used;
    EXPECT_LE(generator.GetPreferredHeight(text, fixed), 120.5f);
    fixed.fontSize = used + 1;
    // Together the two checks pin the size: `used` fits in the 120 pixels and the next one up does
    // not. Testing only the neighbour is enough as long as the height grows with the font size.
    EXPECT_GT(generator.GetPreferredHeight(text, fixed), 120.5f);

    // Nothing fits: the smallest size, lines truncated.
    settings.generationExtents = {200.0f, 1.0f};
    ASSERT_TRUE(generator.Populate(text, settings));
    // Populate still succeeds here, so its return value does not tell whether the text fitted.
    EXPECT_EQ(generator.FontSizeUsedForBestFit(), 6);
}

TEST(TextLayout, PreferredSizesMeasureTheText) {
    engine::TextGenerator generator;
    auto settings = Box(WidthOf("two words"), 100.0f);
    // The widest line between feeds counts, here "abcdef". WidthOf adds half a pixel of slack,
    // which has to come off again.
    EXPECT_FLOAT_EQ(generator.GetPreferredWidth("ab\nabcdef", settings), WidthOf("abcdef") - 0.5f);
    ASSERT_TRUE(generator.Populate("two words two words", settings));
    EXPECT_EQ(generator.LineCount(), 2);
    // The preferred height has to wrap at the same width as Populate, giving the sum of the two
    // lines and not the height of one.
    EXPECT_NEAR(generator.GetPreferredHeight("two words two words", settings),
                static_cast<float>(generator.Lines()[0].height + generator.Lines()[1].height), 1.0f);
}

TEST(TextLayout, ChineseCharactersComeFromTheFallbackFace) {
    engine::Font* builtin = engine::GetBuiltinFont();
    ASSERT_NE(builtin, nullptr);
    EXPECT_EQ(builtin->Name(), "Arial.ttf");
    EXPECT_FALSE(builtin->HasCharacter(U'中'));
    // FontFor returns the font that can draw the character, which is the font itself when it has
    // the glyph, as for 'A' below.
    const engine::Font& fallback = builtin->FontFor(U'中');
    EXPECT_NE(&fallback, builtin);
    EXPECT_TRUE(fallback.HasCharacter(U'中'));
    EXPECT_EQ(&builtin->FontFor(U'A'), builtin);

    engine::TextGenerator generator;
    ASSERT_TRUE(generator.Populate("中A", Box(200.0f, 100.0f)));
    ASSERT_EQ(generator.CharacterCountVisible(), 2);
    // The CJK glyph is a full em wide, far wider than a missing-glyph box of the Latin face.
    const auto v = generator.Vertices();
    // The first quad belongs to 中. At the default 20 pixels its ink must be more than 14 wide.
    EXPECT_GT(v[1].position.x - v[0].position.x, 14.0f);

    // A font from elsewhere falls back to the built-in chain as well.
    std::string error;
    auto own = engine::Font::FromBytes("own", hub::test::ReadBytes(hub::test::kDejaVuPath), error);
    ASSERT_NE(own, nullptr) << error;
    // This face has no 中 of its own, so the glyph can only come from a fallback.
    EXPECT_TRUE(own->FontFor(U'中').HasCharacter(U'中'));
}

// Values are compared exactly, without tolerance, so both layouts must come from the same fonts
// with the atlas in the same state. The sizes are checked first to keep the indexing in range.
// ASSERT leaves only this helper, which must therefore return void, and the calling test goes on;
// `what` tells which call failed.
void ExpectSameLayout(const engine::TextGenerator& got, const engine::TextGenerator& want, const std::string& what) {
    ASSERT_EQ(got.Vertices().size(), want.Vertices().size()) << what;
    for (std::size_t i = 0; i < want.Vertices().size(); ++i) {
        const auto& a = got.Vertices()[i];
        const auto& b = want.Vertices()[i];
        ASSERT_TRUE(a.position.x == b.position.x && a.position.y == b.position.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y &&
                    a.color == b.color)
            << what << ", vertex " << i;
    }
    ASSERT_EQ(got.Characters().size(), want.Characters().size()) << what;
    for (std::size_t i = 0; i < want.Characters().size(); ++i) {
        EXPECT_EQ(got.Characters()[i].cursorPos.x, want.Characters()[i].cursorPos.x) << what << ", character " << i;
        EXPECT_EQ(got.Characters()[i].charWidth, want.Characters()[i].charWidth) << what << ", character " << i;
    }
    ASSERT_EQ(got.LineCount(), want.LineCount()) << what;
    for (int l = 0; l < want.LineCount(); ++l) EXPECT_EQ(got.Lines()[l].startCharIdx, want.Lines()[l].startCharIdx) << what;
}

TEST(TextLayout, AReusedGeneratorLaysOutAsAFreshOneAcrossFontsAndTexts) {
    std::string error;
    auto own = engine::Font::FromBytes("own", hub::test::ReadBytes(hub::test::kDejaVuPath), error);
    ASSERT_NE(own, nullptr) << error;
    // The same Chinese glyphs come from the shared fallback for both fonts, but each font draws
    // them into its own atlas: what was found for one must not serve the other.
    struct Step {
        engine::Font* font;
        const char* text;
        float width;
    };
    // The second and third steps differ only in the font, so an answer remembered by text alone
    // would show. Long and short texts alternate so that leftovers of a longer layout would show
    // as well.
    const std::vector<Step> steps{
        {nullptr, "Count 123, 小朋友们 play and learn", 120.0f},
        {own.get(), "Hi 你好 <b>bold</b> world, 我们一起学习中文 and more words to wrap", 150.0f},
        {nullptr, "Hi 你好 <b>bold</b> world, 我们一起学习中文 and more words to wrap", 150.0f},
        {nullptr, "short", 20.0f},
        {own.get(), "我们在花园里看见一只小猫。\nThe quick brown fox", 90.0f},
    };
    engine::TextGenerator reused;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto settings = Box(steps[i].width, 1000.0f);
        settings.font = steps[i].font;
        engine::TextGenerator fresh;
        // The fresh generator goes first and puts the step's glyphs in the atlas. The reused one
        // then needs no new glyphs, so nothing moves between the two and their texture coordinates
        // can be compared.
        ASSERT_TRUE(fresh.Populate(steps[i].text, settings));
        ASSERT_TRUE(reused.Populate(steps[i].text, settings));
        ASSERT_GT(fresh.LineCount(), 1) << "step " << i;  // the steps wrap
        ExpectSameLayout(reused, fresh, "step " + std::to_string(i));
    }
}

TEST(TextLayout, QuadsMadeWhileTheAtlasRepacksSampleWhereTheirGlyphsEndUp) {
    std::string error;
    // A font of its own starts with an atlas that no other test has filled, so growth can be
    // counted on.
    auto font = engine::Font::FromBytes("repacked", hub::test::ReadBytes(hub::test::kDejaVuPath), error);
    ASSERT_NE(font, nullptr) << error;
    // More large glyphs than a new font's atlas holds: it grows, and moves the glyphs already
    // drawn, in the middle of the layout.
    std::string text;
    for (char c = 'A'; c <= 'Z'; ++c) {
        text += c;
        // Maps a capital to its small letter: 'C' is 67 - 65 + 97 = 99, 'c'.
        text += static_cast<char>(c - 'A' + 'a');
    }
    text += "0123456789";
    // Wide enough for one line: even at a full em each, the 62 characters take 62 * 64 = 3968
    // pixels.
    auto settings = Box(8000.0f, 1000.0f, 64);
    settings.font = font.get();
    const auto before = font->Atlas().Generation();
    engine::TextGenerator growing;
    ASSERT_TRUE(growing.Populate(text, settings));
    const auto after = font->Atlas().Generation();
    // Without a repack during the first layout the comparison at the end would prove nothing.
    ASSERT_GT(after, before);
    // Laid out again, every glyph is in the atlas already and nothing moves.
    engine::TextGenerator settled;
    ASSERT_TRUE(settled.Populate(text, settings));
    // The second layout can serve as the reference only if the atlas stayed as it was while its
    // quads were made.
    ASSERT_EQ(font->Atlas().Generation(), after);
    ASSERT_EQ(growing.CharacterCountVisible(), static_cast<int>(text.size()));
    // The early quads got their texture coordinates before the glyphs moved, so this passes only
    // if those were brought up to date.
    ExpectSameLayout(growing, settled, "after the repack");
}

TEST(TextLayout, FallbackAnswersStayRightForCodePointsThatShareAPlace) {
    engine::Font* builtin = engine::GetBuiltinFont();
    ASSERT_NE(builtin, nullptr);
    // '-', U+4E2D and U+042D leave the same remainder by 512, and the answers are kept in pairs
    // of places chosen by it: asking in turn pushes answers out again and again.
    const std::vector<char32_t> codes{U'-', U'\u4E2D', U'\u042D', U'-', U'\u042D', U'\u4E2D', U'\u4E2D', U'-'};
    for (int round = 0; round < 3; ++round) {
        for (char32_t code : codes) {
            const engine::Font& font = builtin->FontFor(code);
            EXPECT_TRUE(font.HasCharacter(code)) << static_cast<unsigned>(code);
            // Checks both directions: the built-in font is returned when it has the character and
            // only then.
            EXPECT_EQ(&font == builtin, builtin->HasCharacter(code)) << static_cast<unsigned>(code);
        }
    }
}

TEST(TextLayout, TheBuiltinFontComesBackAfterTheStoreIsCleared) {
    engine::AssetStore::DestroyAll();
    // No font is set and no font pointer is kept from before the clearing, so Populate has to find
    // the built-in font anew.
    engine::TextGenerator generator;
    EXPECT_TRUE(generator.Populate("back", Box(100.0f, 100.0f)));
    // Four quads show that glyphs are really drawn again, which a successful return alone would
    // not.
    EXPECT_EQ(generator.CharacterCountVisible(), 4);
}

}  // namespace

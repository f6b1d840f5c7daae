/*
 * Checks the geometry a text component produces, the size it asks for, how it follows changes to
 * the font atlas it shares with other texts, and its fields as reached by name. A probe effect on
 * the label's own object captures the triangle stream while a frame runs, so the drawing tests
 * change the text, run a frame and then read the probe or the canvas renderer's mesh. Preferred
 * sizes are read without running a frame.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/core/Value.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/text/Font.hpp"
#include "engine/text/Utf8.hpp"
#include "engine/ui/BaseMeshEffect.hpp"
#include "engine/ui/CanvasRenderer.hpp"
#include "engine/ui/UIVertex.hpp"
#include "engine/ui/VertexHelper.hpp"
#include "engine/ui/text/Text.hpp"
#include "tests/engine/ui/text/TextUiFixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the triangle stream as effects see it.
class StreamProbe : public engine::BaseMeshEffect {
public:
    // Reads the mesh without changing it. The same probe is expected to hold 24 vertices and later
    // 12, so a call has to replace the vector's content and not append to it.
    void ModifyMesh(engine::VertexHelper& vh) override { vh.GetUIVertexStream(stream); }
    std::vector<engine::UIVertex> stream;
};

class TextGraphicTest : public hub::test::TextUiFixture {
protected:
    // With the origin at the centre, the default size spans -200 to 200 in x and -50 to 50 in y.
    engine::Text& AddText(const std::string& content, engine::Vector2 size = {400.0f, 100.0f}) {
        auto& text = AddCentred<engine::Text>("Label", size);
        text.SetText(content);
        text.SetFontSize(24);
        return text;
    }
};

TEST_F(TextGraphicTest, DrawsSixVerticesPerCharacterInTextOrderFromTheFontAtlas) {
    auto& text = AddText("Hi 你好");
    text.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    auto& probe = text.GetSceneObject().AddComponent<StreamProbe>();
    Frames(1);
    ASSERT_EQ(probe.stream.size(), 24u);  // four drawn characters, the space draws nothing
    for (std::size_t q = 0; q < 4; ++q) {
        // Two triangles form the quad: vertices 0 and 5 lie on one vertical edge, 2 and 3 on one
        // horizontal edge.
        const auto* quad = &probe.stream[q * 6];
        EXPECT_EQ(quad[0].position.x, quad[5].position.x);
        EXPECT_EQ(quad[2].position.y, quad[3].position.y);
        EXPECT_EQ(quad[0].color, engine::Color32(255, 0, 0, 255));
        if (q > 0) {
            EXPECT_GT(quad[0].position.x, probe.stream[(q - 1) * 6].position.x);
        }
    }
    // Inside the rectangle (origin at its centre), on the first line.
    EXPECT_GE(probe.stream[0].position.x, -200.0f);
    EXPECT_LE(probe.stream[0].position.y, 50.0f);
    EXPECT_EQ(text.cachedTextGenerator().LineCount(), 1);
    ASSERT_NE(text.MainTexture(), nullptr);
    EXPECT_EQ(text.MainTexture(), &text.FontForRendering()->MainTexture());
    // The mesh stores four corners for each of the four quads, 16 in all, while the stream repeats
    // two corners per quad and reaches 24.
    EXPECT_EQ(text.GetCanvasRenderer().GetMesh().VertexCount(), 16);

    text.SetText("Hi");
    Frames(1);
    EXPECT_EQ(probe.stream.size(), 12u);
}

TEST_F(TextGraphicTest, PreferredSizeFollowsTheTextAndWrapsAtTheRectangleWidth) {
    auto& text = AddText("word");
    const float one = text.PreferredWidth();
    text.SetText("word word");
    // Two words plus the space between them must exceed twice one word.
    EXPECT_GT(text.PreferredWidth(), 2.0f * one);
    const float singleLine = text.PreferredHeight();
    // One unit more than a single word fits "word" but not "word word", so the text breaks into
    // two lines.
    text.GetRectTransform().SetSizeDelta({one + 1.0f, 100.0f});
    EXPECT_NEAR(text.PreferredHeight(), 2.0f * singleLine, 1.0f);
}

TEST_F(TextGraphicTest, LaysOutAgainWhenAnotherTextMovesTheSharedAtlas) {
    auto& first = AddText("Aa");
    Frames(1);
    engine::Font* font = first.FontForRendering();
    const auto generation = font->Atlas().Generation();
    auto& second = AddText("", {1200.0f, 700.0f});
    std::string many;
    // 300 different ideographs at size 48 are meant to overfill the atlas; the generation check
    // below stops the test if they did not.
    for (char32_t c = 0x4E00; c < 0x4E00 + 300; ++c) engine::AppendUtf8(c, many);
    second.SetText(many);
    second.SetFontSize(48);
    Frames(1);
    ASSERT_NE(font->Atlas().Generation(), generation);
    // Gives the first text another frame to lay itself out against the moved atlas.
    Frames(1);
    // The first text's texture coordinates follow the repacked atlas.
    const auto uv = first.GetCanvasRenderer().GetMesh().UV(0);
    const auto expected = first.cachedTextGenerator().Vertices();
    ASSERT_FALSE(uv.empty());
    EXPECT_EQ(uv[0].x, expected[0].uv.x);
    EXPECT_EQ(uv[0].y, expected[0].uv.y);
    engine::CharacterInfo info;
    // Mesh and generator could agree and both be out of date, so the font is asked for A afresh,
    // at the size AddText sets.
    font->RequestCharactersInTexture("A", 24);
    ASSERT_TRUE(font->GetCharacterInfo(U'A', info, 24));
    EXPECT_EQ(expected[0].uv.x, info.uvBottomLeft.x);
}

TEST_F(TextGraphicTest, FieldsAreRegisteredForTemplates) {
    auto& text = AddText("x");
    const engine::TypeInfo* type = engine::TypeRegistry::Find("Text");
    ASSERT_NE(type, nullptr);
    for (const char* field : {"text", "font", "fontSize", "fontStyle", "alignment", "lineSpacing", "supportRichText",
                              "resizeTextForBestFit", "resizeTextMinSize", "resizeTextMaxSize", "horizontalOverflow",
                              "verticalOverflow", "color.r", "raycastTarget"}) {
        EXPECT_NE(type->FindField(field), nullptr) << field;
    }
    // The setter takes the component and a generic value, and the typed getter must then show the
    // change.
    ASSERT_TRUE(type->FindField("fontSize")->set(text, engine::Value(33)));
    EXPECT_EQ(text.FontSize(), 33);
    ASSERT_TRUE(type->FindField("text")->set(text, engine::Value(std::string("hello"))));
    EXPECT_EQ(text.GetText(), "hello");
}

}  // namespace

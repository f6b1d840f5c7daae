/*
 * Exercises text with links and inline images: parsing the markup, colouring, hit boxes, click
 * callbacks and sprite requests. Tests set the text and callbacks, run a frame to generate the
 * characters, and only then read boxes, vertices or image places. Clicks are tried at three
 * levels: a local point, a screen point and the event system.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/events/ExecuteEvents.hpp"
#include "engine/ui/events/PointerEventData.hpp"
#include "engine/ui/text/LinkImageText.hpp"
#include "tests/engine/ui/text/TextUiFixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LinkTextTest : public hub::test::TextUiFixture {
protected:
    // Nothing is generated yet on return, so callers can still set colours and callbacks before
    // running a frame.
    engine::LinkImageText& AddLinkText(const std::string& content) {
        auto& text = AddCentred<engine::LinkImageText>("Link", {600.0f, 200.0f});
        text.SetFontSize(24);
        text.SetText(content);
        return text;
    }
    static engine::Vector2 Centre(const engine::Rect& r) { return {r.x + r.width / 2.0f, r.y + r.height / 2.0f}; }
};

TEST_F(LinkTextTest, LinksAreColouredListedAndAnsweredByClicksOnTheirCharacters) {
    auto& text = AddLinkText("Read <a href=https://a.example>this</a> or <a href='b'>那个</a>!");
    text.hexColor = "ff8000";
    std::vector<std::string> clicked;
    text.onHrefClick = [&](const std::string& url) { clicked.push_back(url); };
    Frames(1);
    // Addresses are listed in text order, and both quoted and unquoted forms are accepted, without
    // the quotes.
    EXPECT_EQ(text.ListUrl, (std::vector<std::string>{"https://a.example", "b"}));
    EXPECT_EQ(text.chineseTxt, "Read this or 那个!");

    // "Read " draws four quads; the link's four follow in the link colour.
    const auto v = text.cachedTextGenerator().Vertices();
    // A quad takes six vertices and the space draws none, so "Read" and "this" need 48, and index
    // 4 * 6 is the first vertex of the link. The hex text ff8000 reads as 255, 128, 0.
    ASSERT_GE(v.size(), 6u * 8u);
    EXPECT_EQ(v[4 * 6].color, engine::Color32(255, 128, 0, 255));
    EXPECT_EQ(v[0].color, engine::Color32(255, 255, 255, 255));

    const auto first = text.LinkBoxes(0);
    const auto second = text.LinkBoxes(1);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_GT(second[0].x, first[0].x + first[0].width);
    // The second link is clicked first, so the recorded order shows that a click picks its link by
    // position. The miss returns false and records nothing.
    EXPECT_TRUE(text.ClickAtLocalPoint(Centre(second[0])));
    EXPECT_TRUE(text.ClickAtLocalPoint(Centre(first[0])));
    EXPECT_FALSE(text.ClickAtLocalPoint({first[0].x - 10.0f, Centre(first[0]).y}));  // on "Read"
    EXPECT_EQ(clicked, (std::vector<std::string>{"b", "https://a.example"}));
}

TEST_F(LinkTextTest, AClickAtAScreenPointOverALinkReachesItsUrl) {
    auto& text = AddLinkText("<a href=go>GO</a>");
    std::string clicked;
    text.onHrefClick = [&](const std::string& url) { clicked = url; };
    Frames(1);
    // An overlay canvas: screen pixels; the rectangle is centred on the 1280 x 720 screen.
    const auto box = text.LinkBoxes(0).at(0);
    // Link boxes are relative to the text's centre, so half the screen size turns them into screen
    // pixels.
    const engine::Vector2 screen = Centre(box) + engine::Vector2(640.0f, 360.0f);
    EXPECT_TRUE(text.OnPointerClick(screen, nullptr));
    EXPECT_EQ(clicked, "go");
    // The 600 x 200 text spans x 340 to 940, far from this point.
    EXPECT_FALSE(text.OnPointerClick({5.0f, 5.0f}, nullptr));

    // The event system finds it as a click handler and clicks where the event happened.
    clicked.clear();
    // This path passes just the event data, so the handler must take the click position from
    // there.
    engine::PointerEventData data;
    data.position = screen;
    EXPECT_TRUE(engine::ExecuteEvents::Execute(&text.GetSceneObject(), data, &engine::PointerClickHandler::OnPointerClick));
    EXPECT_EQ(clicked, "go");
}

TEST_F(LinkTextTest, ImagePlacesLeaveAGapAndAskForTheirSprites) {
    engine::Texture texture("icons", 8, 8);
    engine::Sprite star("star", texture, engine::Rect(0, 0, 8, 8), {0.5f, 0.5f}, 100.0f);
    std::vector<std::string> asked;
    auto& text = AddLinkText("a<quad name=star size=24>b");
    // The callback borrows the local sprite and list by reference. It returns null for an unknown
    // name.
    text.funLoadSprite = [&](const std::string& name) -> engine::Sprite* {
        asked.push_back(name);
        return name == "star" ? &star : nullptr;
    };
    // Marks the text for rebuilding once the loader is in place, so that the coming frame asks it
    // for the sprite.
    text.SetVerticesDirty();
    Frames(1);
    EXPECT_EQ(asked, (std::vector<std::string>{"star"}));
    ASSERT_EQ(text.Images().size(), 1u);
    EXPECT_EQ(text.Images()[0].sprite.Get(), &star);
    EXPECT_NEAR(text.Images()[0].rect.width, 24.0f, 2.0f);  // an em at 24 pixels
    // The image's placeholder is not counted as a visible character and leaves no trace in the
    // plain text.
    EXPECT_EQ(text.cachedTextGenerator().CharacterCountVisible(), 2);
    EXPECT_EQ(text.chineseTxt, "ab");
    // The gap sits between the two letters.
    const auto v = text.cachedTextGenerator().Vertices();
    // At six vertices a quad, index 6 begins "b" while index 1 belongs to "a", so the distance
    // covers the gap.
    EXPECT_GE(v[6].position.x - v[1].position.x, text.Images()[0].rect.width - 2.0f);
}

TEST_F(LinkTextTest, RegisteredWithItsColourAndRebuildMethod) {
    AddLinkText("x");
    // Lookups go by string and give null for an unknown name, so a renamed member would fail here
    // and not at compile time.
    const engine::TypeInfo* type = engine::TypeRegistry::Find("LinkImageText");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->FindField("hexColor"), nullptr);
    EXPECT_NE(type->FindField("text"), nullptr);
    EXPECT_NE(type->FindMethod("SetVerticesDirty"), nullptr);
}

}  // namespace

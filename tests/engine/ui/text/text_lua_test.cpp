/*
 * Drives text components from Lua and checks from C++ what the scripts saw. The fixture opens the
 * engine, render, UI and UI text bindings on one Lua state. A test runs a chunk that builds the
 * scene, lets a frame pass so the text is laid out, then runs a second chunk that copies results
 * into globals for C++ to compare. The last test asks the bindings themselves where they differ
 * from reflection.
 */
#include "engine/lua/ClassAgreement.hpp"
#include "engine/lua/LuaState.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/render/lua/RenderBindings.hpp"
#include "engine/ui/lua/UiBindings.hpp"
#include "engine/ui/text/Text.hpp"
#include "engine/ui/text/lua/UiTextBindings.hpp"
#include "tests/support/LuaStateFixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class TextLuaTest : public hub::test::LuaStateFixture {
protected:
    TextLuaTest()
        : LuaStateFixture([](engine::lua::LuaState& state) {
              engine::lua::OpenEngineBindings(state);
              engine::lua::OpenRender(state);
              engine::lua::OpenUi(state);
              engine::lua::OpenUiText(state);
          }) {}
};

TEST_F(TextLuaTest, ScriptsSetALabelAndReadItsLayoutBack) {
    // The label is a global because the second chunk needs it; the locals end with this chunk. The
    // raw string passes \n through untouched, and Lua turns it into the line break.
    ASSERT_TRUE(Run(R"(
        local canvasObject = Engine.SceneObject.New("Canvas")
        canvasObject:AddComponent("Canvas")
        local labelObject = Engine.SceneObject.New("Label")
        label = labelObject:AddComponent("Text")
        local rect = labelObject:GetTransform()
        rect:SetParent(canvasObject:GetTransform(), false)
        rect.sizeDelta = Engine.Vector2.New(300, 200)
        label.text = "one\n两行"
        label.fontSize = 30
        label.fontStyle = Engine.FontStyle.Bold
        label.alignment = Engine.TextAnchor.MiddleCenter
        label.verticalOverflow = Engine.VerticalWrapMode.Overflow
        builtinName = Engine.Font.builtin:Name()
        hasHan = Engine.Font.builtin:HasCharacter("中")
        hasA = Engine.Font.builtin:HasCharacter("A")
        wide = label.preferredWidth > 40
    )")) << lua->LastError();
    Frames(1);
    ASSERT_TRUE(Run(R"(
        lines = label.lineCount
        drawn = label.characterCountVisible
    )")) << lua->LastError();
    // GetAs yields an optional, so a global that was never set fails the comparison instead of
    // matching by accident.
    EXPECT_EQ(lua->Globals().GetAs<double>("lines"), 2.0);
    // Three letters in "one" and two in 两行; the line break is not counted as visible.
    EXPECT_EQ(lua->Globals().GetAs<double>("drawn"), 5.0);
    EXPECT_EQ(lua->Globals().GetAs<std::string>("builtinName"), "Arial.ttf");
    EXPECT_EQ(lua->Globals().GetAs<bool>("hasHan"), false);  // DejaVu itself; its fallback draws it
    EXPECT_EQ(lua->Globals().GetAs<bool>("hasA"), true);
    EXPECT_EQ(lua->Globals().GetAs<bool>("wide"), true);
}

TEST_F(TextLuaTest, ScriptsReadALinkTextsUrlsAndGiveItsSprites) {
    // The sprite callback is in place before the text that names a sprite is assigned. It records
    // the name and returns nil, so the test needs no real sprite.
    ASSERT_TRUE(Run(R"(
        local canvasObject = Engine.SceneObject.New("Canvas")
        canvasObject:AddComponent("Canvas")
        local object = Engine.SceneObject.New("Link")
        link = object:AddComponent("LinkImageText")
        link.rectTransform:SetParent(canvasObject:GetTransform(), false)
        link.rectTransform.sizeDelta = Engine.Vector2.New(600, 200)
        asked = {}
        link.funLoadSprite = function(name) asked[#asked + 1] = name return nil end
        link.onHrefClick = function(url) clicked = url end
        link.text = "<quad name=star> see <a href=https://a.example>here</a> and <a href=b>there</a>"
    )")) << lua->LastError();
    Frames(1);
    ASSERT_TRUE(Run(R"(
        urls = table.concat(link.ListUrl, ",")
        firstAsked = asked[1]
        plain = link.chineseTxt
    )")) << lua->LastError();
    auto g = lua->Globals();
    // The addresses come back in text order and exactly as written, so "b" needs no scheme.
    EXPECT_EQ(g.GetAs<std::string>("urls"), "https://a.example,b");
    EXPECT_EQ(g.GetAs<std::string>("firstAsked"), "star");
    // A search and not an equality check, so whatever stands before "see" where the quad tag was
    // does not matter. A missing value becomes an empty string and fails.
    EXPECT_EQ(g.GetAs<std::string>("plain").value_or("").find("see here and there") != std::string::npos, true);
}

TEST_F(TextLuaTest, TheLabelClassesAgreeWithReflection) {
    // ADD_FAILURE does not end the loop, so one run lists every disagreement; an empty list
    // passes.
    for (const auto& line : engine::lua::ReflectionDisagreements()) ADD_FAILURE() << line;
}

}  // namespace

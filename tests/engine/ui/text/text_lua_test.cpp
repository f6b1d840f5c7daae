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
    EXPECT_EQ(lua->Globals().GetAs<double>("lines"), 2.0);
    EXPECT_EQ(lua->Globals().GetAs<double>("drawn"), 5.0);
    EXPECT_EQ(lua->Globals().GetAs<std::string>("builtinName"), "Arial.ttf");
    EXPECT_EQ(lua->Globals().GetAs<bool>("hasHan"), false);  // DejaVu itself; its fallback draws it
    EXPECT_EQ(lua->Globals().GetAs<bool>("hasA"), true);
    EXPECT_EQ(lua->Globals().GetAs<bool>("wide"), true);
}

TEST_F(TextLuaTest, TheLabelClassesAgreeWithReflection) {
    for (const auto& line : engine::lua::ReflectionDisagreements()) ADD_FAILURE() << line;
}

}  // namespace

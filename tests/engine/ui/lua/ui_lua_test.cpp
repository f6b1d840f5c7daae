/*
 * Drives the UI through Lua scripts and checks the outcome from both sides. The fixture opens the
 * engine bindings on a Lua state, a script builds a canvas with a panel, and C++ then inspects the
 * same objects after a frame. Values the scripts leave in Lua globals are read back to check the
 * getters. A second script reuses the canvas of the first to test the hit-testing helpers, and the
 * last test compares the bound classes with reflection.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/lua/ClassAgreement.hpp"
#include "engine/lua/LuaState.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/render/lua/RenderBindings.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/lua/UiBindings.hpp"
#include "tests/support/LuaStateFixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class UiLuaTest : public hub::test::LuaStateFixture {
protected:
    // The base class calls this back with its Lua state, so the scripts find scene, render and UI
    // names under Engine as soon as a test body starts.
    UiLuaTest()
        : LuaStateFixture([](engine::lua::LuaState& state) {
              engine::lua::OpenEngineBindings(state);
              engine::lua::OpenRender(state);
              engine::lua::OpenUi(state);
          }) {}
};

TEST_F(UiLuaTest, ScriptsBuildAScreenAndReadItBack) {
    // The variable canvas is global on purpose: the second script runs as a separate chunk and
    // could not see a local. The panel's transform is fetched after the Image is added, because
    // the anchor fields need a RectTransform and gaining one replaces the object's transform. The
    // width is read before any frame has run: anchors spanning the 1280 wide canvas plus a delta
    // of -20 give 1260 at once.
    ASSERT_TRUE(Run(R"(
        local canvasObject = Engine.SceneObject.New("Canvas")
        canvas = canvasObject:AddComponent("Canvas")
        canvas.renderMode = Engine.RenderMode.ScreenSpaceOverlay
        canvas.sortingOrder = 3
        local panel = Engine.SceneObject.New("Panel")
        local image = panel:AddComponent("Image")
        local rect = panel:GetTransform()
        rect:SetParent(canvasObject:GetTransform(), false)
        rect.anchorMin = Engine.Vector2.New(0, 0)
        rect.anchorMax = Engine.Vector2.New(1, 0)
        rect.pivot = Engine.Vector2.New(0.5, 0)
        rect.sizeDelta = Engine.Vector2.New(-20, 60)
        rect.anchoredPosition = Engine.Vector2.New(0, 10)
        image.color = Engine.Color.New(1, 0, 0, 0.5)
        image.type = Engine.Image.Type.Filled
        image.fillMethod = Engine.Image.FillMethod.Horizontal
        image.fillAmount = 2
        image.raycastTarget = false
        local group = canvasObject:AddComponent("CanvasGroup")
        group.alpha = 0.25
        isRect = rect.rectWidth == 1260
        fill = image.fillAmount
        alpha = image.color.a
    )")) << lua->LastError();
    Frames(1);
    auto* canvas = engine::Canvas::AllCanvases().front();
    EXPECT_EQ(canvas->sortingOrder, 3);
    // The cast is unchecked and relies on the script having parented the panel as the canvas's
    // first child, with a rectangle transform.
    auto& rect = static_cast<engine::RectTransform&>(*canvas->GetTransform().GetChild(0));
    EXPECT_FLOAT_EQ(rect.GetRect().width, 1260.0f);
    EXPECT_FLOAT_EQ(rect.GetRect().height, 60.0f);
    EXPECT_EQ(rect.AnchoredPosition(), engine::Vector2(0, 10));
    auto* image = rect.GetSceneObject().GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Type(), engine::ImageType::Filled);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f) << "clamped";
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.5f);
    EXPECT_EQ(lua->Globals().GetAs<bool>("isRect"), true);
    EXPECT_EQ(lua->Globals().GetAs<double>("fill"), 1.0);
    // The group's alpha of 0.25 does not alter the image's own colour. Exact comparison works
    // because 0.5 has an exact binary form.
    EXPECT_EQ(lua->Globals().GetAs<double>("alpha"), 0.5);

    // The panel covers x 10 to 1270 and y 10 to 70, so y 40 is inside and y 80 is above it. Its
    // pivot lies at screen x 640, which turns 650 into a local x of 10. The camera is nil as this
    // is an overlay canvas.
    ASSERT_TRUE(Run(R"(
        local rect = canvas:GetSceneObject():GetTransform():GetChild(0)
        inside = Engine.RectTransformUtility.RectangleContainsScreenPoint(rect, Engine.Vector2.New(640, 40), nil)
        outside = Engine.RectTransformUtility.RectangleContainsScreenPoint(rect, Engine.Vector2.New(640, 80), nil)
        local local_point = Engine.RectTransformUtility.ScreenPointToLocalPointInRectangle(rect, Engine.Vector2.New(650, 40), nil)
        localX = local_point.x
        corners = #rect:GetWorldCorners()
    )")) << lua->LastError();
    EXPECT_EQ(lua->Globals().GetAs<bool>("inside"), true);
    EXPECT_EQ(lua->Globals().GetAs<bool>("outside"), false);
    EXPECT_EQ(lua->Globals().GetAs<double>("localX"), 10.0);
    EXPECT_EQ(lua->Globals().GetAs<double>("corners"), 4.0);
}

TEST_F(UiLuaTest, EveryUiClassAgreesWithReflection) {
    // An empty list passes. ADD_FAILURE does not stop the loop, so one run reports the full list.
    for (const auto& line : engine::lua::ReflectionDisagreements()) ADD_FAILURE() << line;
}

}  // namespace

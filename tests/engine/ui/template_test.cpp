/*
 * Loads a whole UI screen from a JSON template and checks that the live objects match it. The text
 * is parsed into a definition, checked for problems, instantiated, and given one frame so that
 * layout and meshes are up to date before they are read. The fixture registers the UI types first,
 * since the template refers to components by name.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/packs/SceneTemplate.hpp"
#include "engine/packs/TemplateDefinition.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/ui/CanvasRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/HorizontalLayoutGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTypes.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

class UiTemplateTest : public hub::test::PlayerFixture {
protected:
    UiTemplateTest() { engine::RegisterUiTypes(); }
};

TEST_F(UiTemplateTest, ATemplateCarriesAWholeScreenWithRectanglesGraphicsAndLayout) {
    // Dotted keys set one member of a compound field and leave the others at their defaults, so
    // Bar stretches in x while keeping its default y anchors. Enums are written as numbers; type 3
    // is Filled, as checked below. A and B list no RectTransform, so theirs has to come with the
    // Image.
    const std::string json = R"({"format": "kbnd-template", "version": 1, "root": {
      "name": "Screen",
      "components": [{"type": "Canvas", "fields": {"sortingOrder": 4}}],
      "children": [
        {"name": "Bar", "components": [
          {"type": "RectTransform", "fields": {"anchorMin.x": 0, "anchorMax.x": 1, "sizeDelta.x": -40,
                                               "sizeDelta.y": 30, "anchoredPosition.y": -100}},
          {"type": "Image", "fields": {"color.g": 0, "type": 3, "fillMethod": 0, "fillAmount": 0.25}}]},
        {"name": "Row", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta.x": 300, "sizeDelta.y": 50}},
          {"type": "HorizontalLayoutGroup", "fields": {"spacing": 10, "padding.left": 5, "padding.right": 5}}],
         "children": [{"name": "A", "components": [{"type": "Image"}]},
                      {"name": "B", "components": [{"type": "Image"}]}]}]}})";
    std::string error;
    auto definition = engine::ParseTemplate(json, "Screen", error);
    ASSERT_TRUE(definition) << error;
    // Problems are reported without stopping the test, so several can show up in one run.
    for (const auto& problem : engine::CheckTemplate(*definition, "Screen")) ADD_FAILURE() << problem;
    engine::SceneTemplate screen("Screen", *definition);
    engine::SceneObject* root = screen.Instantiate();
    ASSERT_NE(root, nullptr);
    Frames(1);

    auto* canvas = root->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, 4);
    // The dynamic cast gives null both when the path finds nothing and when the object has a plain
    // transform, so the assertion covers both.
    auto* bar = dynamic_cast<engine::RectTransform*>(root->GetTransform().Find("Bar"));
    ASSERT_NE(bar, nullptr);
    // Stretched across the 1280 wide screen with a delta of -40.
    EXPECT_FLOAT_EQ(bar->GetRect().width, 1240.0f);
    EXPECT_FLOAT_EQ(bar->GetRect().height, 30.0f);
    EXPECT_FLOAT_EQ(bar->AnchoredPosition().y, -100.0f);
    auto* image = bar->GetSceneObject().GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Type(), engine::ImageType::Filled);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(image->GetColor().g, 0.0f);
    // A quarter of the bar, from the left.
    EXPECT_EQ(image->GetCanvasRenderer().GetMesh().VertexCount(), 4);

    auto* a = dynamic_cast<engine::RectTransform*>(root->GetTransform().Find("Row/A"));
    auto* b = dynamic_cast<engine::RectTransform*>(root->GetTransform().Find("Row/B"));
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(a->GetRect().width, 140.0f) << "(300 - 5 - 5 - 10) / 2";
    // B starts one width and one spacing after A: 140 + 10 = 150.
    EXPECT_FLOAT_EQ(b->GetWorldCorners()[0].x - a->GetWorldCorners()[0].x, 150.0f);
}

}  // namespace

/*
 * Builds a screen of toggles and a slider from a JSON template and operates it with the pointer,
 * showing that field values and references between components survive. The text is parsed into a
 * definition, a scene template is made from it, and the instance is placed under the canvas.
 * Clicks then go through the same input path as for widgets built in code.
 */
#include "tests/engine/ui/widgets/WidgetFixture.hpp"

#include "engine/packs/SceneTemplate.hpp"
#include "engine/packs/TemplateDefinition.hpp"
#include "engine/ui/widgets/Slider.hpp"
#include "engine/ui/widgets/Toggle.hpp"
#include "engine/ui/widgets/ToggleGroup.hpp"
#include "engine/ui/widgets/UiWidgetTypes.hpp"

namespace hub::test {
namespace {

// A toggle at x with an image to be found, in the group on the root.
std::string ToggleAt(const char* name, int x, bool on) {
    return std::string(R"({"name": ")") + name + R"(", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition.x": )" + std::to_string(x) + R"(, "sizeDelta.x": 40, "sizeDelta.y": 40}},
        {"type": "Image"},
        {"type": "Toggle", "fields": {"isOn": )" + (on ? "true" : "false") + R"(, "group": {"object": "", "component": "ToggleGroup"}}}]})";
}

class WidgetTemplates : public WidgetFixture {
protected:
    // Runs before the test body, so the widget types are registered by the time the template names
    // them.
    WidgetTemplates() { engine::RegisterUiWidgetTypes(); }
};

TEST_F(WidgetTemplates, ATemplateScreenCarriesWidgetsWithTheirFieldsAndReferences) {
    // Reference paths start below the root: "Slider/Area/Handle" leaves out "Screen", and the
    // toggles' empty path means the root itself.
    const std::string json = std::string(R"({"format": "kbnd-template", "version": 1, "root": {"name": "Screen",
      "components": [{"type": "RectTransform"}, {"type": "ToggleGroup", "fields": {"allowSwitchOff": false}}],
      "children": [)") + ToggleAt("Left", -100, true) + ", " + ToggleAt("Right", 100, false) + R"(,
        {"name": "Slider", "components": [
           {"type": "RectTransform", "fields": {"anchoredPosition.y": 100, "sizeDelta.x": 200, "sizeDelta.y": 20}},
           {"type": "Image"},
           {"type": "Slider", "fields": {"maxValue": 4, "wholeNumbers": true, "value": 1,
                                         "handleRect": {"object": "Slider/Area/Handle", "component": "RectTransform"}}}],
         "children": [{"name": "Area", "components": [{"type": "RectTransform", "fields":
           {"anchorMin.x": 0, "anchorMin.y": 0, "anchorMax.x": 1, "anchorMax.y": 1, "sizeDelta.x": 0, "sizeDelta.y": 0}}],
           "children": [{"name": "Handle", "components": [{"type": "RectTransform", "fields": {"sizeDelta.x": 10}}]}]}]}]}})";
    std::string error;
    auto definition = engine::ParseTemplate(json, "Screen", error);
    ASSERT_TRUE(definition) << error;
    engine::SceneTemplate screen("Screen", *definition);
    engine::SceneObject* root = screen.Instantiate(&canvas->GetRectTransform());
    // A failed instantiation explains itself in the log. The log is checked for entries first,
    // since back() on an empty list is undefined.
    ASSERT_NE(root, nullptr) << (log.Texts().empty() ? std::string() : log.Texts().back());
    auto* left = root->GetTransform().Find("Left")->GetSceneObject().GetComponent<engine::Toggle>();
    auto* right = root->GetTransform().Find("Right")->GetSceneObject().GetComponent<engine::Toggle>();
    auto* slider = root->GetTransform().Find("Slider")->GetSceneObject().GetComponent<engine::Slider>();
    // Stops here if a component is missing, before the pointers are used.
    ASSERT_TRUE(left && right && slider);
    // The reference must lead to the group on this instance's root.
    EXPECT_EQ(left->group(), root->GetComponent<engine::ToggleGroup>());
    EXPECT_EQ(slider->value(), 1);
    // Left goes off though only Right is clicked, so both toggles really share the group.
    Click({100, 0});
    EXPECT_FALSE(left->isOn());
    EXPECT_TRUE(right->isOn());
    // The slider lies at y 100, clear of the toggles at y 0; 174 of 200 pixels is 0.87, and 3.48
    // rounds to 3.
    Click({74, 100});  // 0.87 of the track: 3.48 of 4
    EXPECT_EQ(slider->value(), 3);
}

}  // namespace
}  // namespace hub::test

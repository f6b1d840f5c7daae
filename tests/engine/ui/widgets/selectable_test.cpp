/*
 * Takes a button through hover, press and release, checking its state, its tint and its click
 * count, then repeats the click under different interactable switches. Those switches sit on the
 * button, on a canvas group on the same object and on another on the canvas above.
 */
#include "tests/engine/ui/widgets/WidgetFixture.hpp"

#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasRenderer.hpp"
#include "engine/ui/widgets/Button.hpp"

namespace hub::test {
namespace {

class Buttons : public WidgetFixture {};

TEST_F(Buttons, AButtonClicksWhileInteractableAndTintsItsGraphicByState) {
    auto& rect = Shown("Button", {0, 0}, {100, 40});
    auto& button = rect.GetSceneObject().AddComponent<engine::Button>();
    auto* image = rect.GetSceneObject().GetComponent<engine::Image>();
    button.targetGraphic = image;
    int clicks = 0;
    button.onClick.Subscribe([&clicks] { ++clicks; });
    // The tint lives on the canvas renderer, apart from the image's own colour, which is why both
    // are checked.
    auto tint = [image] { return image->GetCanvasRenderer().GetColor(); };

    Feed(engine::InputKind::PointerMove, Screen({0, 0}));
    Frame();
    EXPECT_EQ(button.CurrentSelectionState(), engine::SelectionState::Highlighted);
    EXPECT_EQ(tint(), button.colors.highlightedColor);
    Feed(engine::InputKind::PointerDown, Screen({0, 0}));
    Frame();
    EXPECT_EQ(tint(), button.colors.pressedColor);
    Feed(engine::InputKind::PointerUp);
    Frame();
    EXPECT_EQ(clicks, 1);
    // The pointer is still over the button, yet selection outranks highlighting after the click.
    EXPECT_EQ(button.CurrentSelectionState(), engine::SelectionState::Selected);
    EXPECT_EQ(image->GetColor(), engine::Color::white);  // the graphic's own colour stays

    struct Case {
        const char* name;
        bool own;
        bool group;
        bool ignoreParents;
        int clicks;
    };
    // In the last row the canvas group still refuses, but the button's own group cuts off its
    // parents and the click counts.
    const Case cases[] = {
        {"own switch off", false, true, false, 0},
        {"a parent group says no", true, false, false, 0},
        {"an inner group ignores its parents", true, false, true, 1},
    };
    auto& parentGroup = canvas->GetSceneObject().AddComponent<engine::CanvasGroup>();
    auto& ownGroup = rect.GetSceneObject().AddComponent<engine::CanvasGroup>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row sets the three switches anew, so nothing carries over from the row before.
        button.SetInteractable(c.own);
        parentGroup.interactable = c.group;
        ownGroup.ignoreParentGroups = c.ignoreParents;
        clicks = 0;
        Click({0, 0});
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(button.IsInteractable(), c.clicks == 1);
        if (c.clicks == 0) {
            EXPECT_EQ(button.CurrentSelectionState(), engine::SelectionState::Disabled);
        }
    }
}

}  // namespace
}  // namespace hub::test

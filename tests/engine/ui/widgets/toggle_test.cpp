/*
 * Clicks toggles with and without a group and checks which are on and which changes they report.
 * MakeToggle joins each toggle to the group on the canvas and logs its changes by name.
 */
#include "tests/engine/ui/widgets/WidgetFixture.hpp"

#include "engine/ui/widgets/Toggle.hpp"
#include "engine/ui/widgets/ToggleGroup.hpp"

#include <gmock/gmock.h>

namespace hub::test {
namespace {

using ::testing::ElementsAre;

class Toggles : public WidgetFixture {
protected:
    Toggles() { group = &canvas->GetSceneObject().AddComponent<engine::ToggleGroup>(); }

    engine::Toggle& MakeToggle(const std::string& name, float x, bool on) {
        auto& toggle = Shown(name, {x, 0}, {40, 40}).GetSceneObject().AddComponent<engine::Toggle>();
        // The state is set silently before the toggle joins the group and before anyone listens,
        // so setup leaves no entries.
        toggle.SetIsOnWithoutNotify(on);
        toggle.SetGroup(group);
        toggle.onValueChanged.Subscribe([this, name](bool v) { heard.push_back(name + (v ? " on" : " off")); });
        return toggle;
    }
    std::string On() const {
        std::string names;
        // Joins the names, so two toggles on at once would show up as "AB".
        for (engine::Toggle* t : group->ActiveToggles()) names += t->GetSceneObject().Name();
        return names;
    }

    engine::ToggleGroup* group = nullptr;
    std::vector<std::string> heard;
};

TEST_F(Toggles, AGroupKeepsOneOnAndOnlyLetsItGoWhenSwitchingOffIsAllowed) {
    MakeToggle("A", -100, true);
    MakeToggle("B", 0, false);
    MakeToggle("C", 100, false);
    Click({0, 0});
    EXPECT_EQ(On(), "B");
    EXPECT_THAT(heard, ElementsAre("A off", "B on"));
    heard.clear();
    Click({0, 0});  // the last one on stays on
    EXPECT_EQ(On(), "B");
    EXPECT_TRUE(heard.empty());
    group->allowSwitchOff = true;
    // Switching off is now allowed, so B goes off and C later comes on with no other toggle to
    // turn off.
    Click({0, 0});
    EXPECT_EQ(On(), "");
    Click({100, 0});
    EXPECT_EQ(On(), "C");
    EXPECT_THAT(heard, ElementsAre("B off", "C on"));
}

TEST_F(Toggles, WithoutAGroupAToggleFlipsAndAGroupTurnsOnItsFirstToggleWhenNoneIsOn) {
    auto& loose = Shown("Loose", {0, 100}, {40, 40}).GetSceneObject().AddComponent<engine::Toggle>();
    Click({0, 100});
    // One click turns it off, so a new toggle starts on.
    EXPECT_FALSE(loose.isOn());
    Click({0, 100});
    EXPECT_TRUE(loose.isOn());
    MakeToggle("A", -100, false);
    MakeToggle("B", 0, false);
    // Both start off; the group picks its first toggle during this frame.
    Frame();
    EXPECT_EQ(On(), "A");
}

}  // namespace
}  // namespace hub::test

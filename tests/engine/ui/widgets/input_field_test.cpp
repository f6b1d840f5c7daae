/*
 * Feeds text and key events to an input field and checks its content, its focus and the events it
 * raises. A click gives the field focus, Type and Key each queue input and run a frame, and
 * subscribers collect changes and finished edits in order.
 */
#include "tests/engine/ui/widgets/WidgetFixture.hpp"

#include "engine/ui/widgets/InputField.hpp"

#include <gmock/gmock.h>

namespace hub::test {
namespace {

using ::testing::ElementsAre;

class InputFields : public WidgetFixture {
protected:
    void Type(const std::string& text) {
        engine::InputEvent event;
        event.kind = engine::InputKind::Text;
        event.text = text;
        engine::InputSystem::Instance().Queue(event);
        Frame();
    }
    void Key(const std::string& key) {
        engine::InputEvent event;
        event.kind = engine::InputKind::KeyDown;
        event.key = key;
        engine::InputSystem::Instance().Queue(event);
        Frame();
        // The release stays queued until the next frame, whichever helper runs it.
        event.kind = engine::InputKind::KeyUp;
        engine::InputSystem::Instance().Queue(event);
    }
};

TEST_F(InputFields, TypedTextArrivesWhileSelectedUpToTheLimitAndReturnEndsTheEdit) {
    auto& field = Shown("Name", {0, 0}, {200, 40}).GetSceneObject().AddComponent<engine::InputField>();
    field.characterLimit = 4;
    std::vector<std::string> changes, ends;
    field.onValueChanged.Subscribe([&changes](const std::string& t) { changes.push_back(t); });
    field.onEndEdit.Subscribe([&ends](const std::string& t) { ends.push_back(t); });
    Type("ignored");
    EXPECT_EQ(field.text(), "");
    Click({0, 0});
    EXPECT_TRUE(field.isFocused());
    Type("h\xC3\xA9");  // two characters, three bytes
    // "hé" uses two of the four places, so "ll" goes in and "o" is dropped.
    Type("llo");        // only two more fit
    EXPECT_EQ(field.text(), "h\xC3\xA9ll");
    Key("backspace");
    EXPECT_EQ(field.text(), "h\xC3\xA9l");
    Key("backspace");
    // The second of these removes é whole, both bytes of it.
    Key("backspace");
    EXPECT_EQ(field.text(), "h");
    Key("return");
    EXPECT_FALSE(field.isFocused());
    Type("x");
    // One entry per edit that changed the text; typing before the click and after return adds
    // nothing.
    EXPECT_THAT(changes, ElementsAre("h\xC3\xA9", "h\xC3\xA9ll", "h\xC3\xA9l", "h\xC3\xA9", "h"));
    EXPECT_THAT(ends, ElementsAre("h"));
    EXPECT_EQ(engine::InputField::CharacterCount("h\xC3\xA9\xE2\x82\xAC"), 3u);
}

TEST_F(InputFields, PressingElsewhereEndsTheEdit) {
    auto& field = Shown("Name", {0, 0}, {200, 40}).GetSceneObject().AddComponent<engine::InputField>();
    std::vector<std::string> ends;
    field.onEndEdit.Subscribe([&ends](const std::string& t) { ends.push_back(t); });
    Click({0, 0});
    Type("ok");
    // The field reaches from -20 to 20 in y, so this press lands outside it.
    Click({0, 200});
    EXPECT_FALSE(field.isFocused());
    EXPECT_THAT(ends, ElementsAre("ok"));
}

}  // namespace
}  // namespace hub::test

/*
 * Checks how queued input events become the per-frame state that Input reports for pointer,
 * touches, keys, scroll and text. Tests queue events and then run a frame, since the state changes
 * only when a frame takes the queue in. Began, down and up states last one frame, while held
 * states stay until a matching release. Events that make no sense are logged and dropped without
 * stopping the rest.
 */
#include "engine/input/Input.hpp"
#include "engine/input/InputSystem.hpp"
#include "tests/support/PlayerFixture.hpp"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::InputKind;
using engine::TouchPhase;
using engine::Vector2;

class Inputs : public hub::test::PlayerFixture {
protected:
    // Only queues the event; nothing can be read from Input until Frame() runs. Leaving out the
    // position keeps it unset, which is accepted for releases but not for a touch that begins.
    void Feed(InputKind kind, int finger = 0, std::optional<Vector2> at = std::nullopt, std::string key = {}) {
        InputEvent event;
        event.kind = kind;
        event.finger = finger;
        event.position = at;
        event.key = std::move(key);
        engine::InputSystem::Instance().Queue(std::move(event));
    }
    void Frame() { Frames(1); }
};

TEST_F(Inputs, APrimaryButtonIsDownForOneFrameHeldUntilUpAndUpForOneFrame) {
    Feed(InputKind::PointerDown, 0, Vector2(10, 20));
    Frame();
    EXPECT_TRUE(Input::PrimaryButtonDown());
    EXPECT_TRUE(Input::PrimaryButtonHeld());
    EXPECT_EQ(Input::PointerPosition(), Vector2(10, 20));
    Feed(InputKind::PointerMove, 0, Vector2(15, 20));
    Frame();
    EXPECT_FALSE(Input::PrimaryButtonDown());
    EXPECT_TRUE(Input::PrimaryButtonHeld());
    EXPECT_EQ(Input::PointerPosition(), Vector2(15, 20));
    Feed(InputKind::PointerUp);
    Frame();
    EXPECT_TRUE(Input::PrimaryButtonUp());
    EXPECT_FALSE(Input::PrimaryButtonHeld());
    Frame();
    EXPECT_FALSE(Input::PrimaryButtonUp());
}

// GetTouch takes an index into the current touches, not a finger id: finger 3 is at index 0 and
// finger 7 at index 1.
TEST_F(Inputs, TouchesGoThroughTheirPhasesAndTheFirstFingerDrivesThePointer) {
    Feed(InputKind::TouchBegan, 3, Vector2(100, 100));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1u);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::PrimaryButtonDown());
    Feed(InputKind::TouchBegan, 7, Vector2(300, 100));
    Feed(InputKind::TouchMoved, 3, Vector2(110, 90));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2u);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The change since the last frame: (110, 90) minus (100, 100).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -10));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 7);
    EXPECT_EQ(Input::PointerPosition(), Vector2(110, 90));  // the second finger does not move it
    // A frame without events turns a moved touch into a stationary one and clears its delta, so
    // old movement is not applied twice.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::zero);
    Feed(InputKind::TouchEnded, 3);
    Feed(InputKind::TouchCanceled, 7);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::PrimaryButtonUp());
    // Ended and canceled touches stay listed for one frame so their final phase can be read, and
    // are dropped in the next.
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0u);
}

// Both events land in one frame, where a single entry can show only one phase. The new touch wins,
// at its new position, and the end is not seen.
TEST_F(Inputs, AFingerThatLiftsAndTouchesAgainInOneFrameIsOneNewTouch) {
    Feed(InputKind::TouchBegan, 0, Vector2(1, 1));
    Frame();
    Feed(InputKind::TouchEnded, 0);
    Feed(InputKind::TouchBegan, 0, Vector2(5, 5));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1u);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(5, 5));
    // Moving the finger shows that it still counts as down after the quick lift; otherwise the
    // event would be logged as skipped.
    Feed(InputKind::TouchMoved, 0, Vector2(6, 6));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FALSE(log.Contains("skipped"));
}

TEST_F(Inputs, WithMultiTouchOffOnlyTheFirstFingerCounts) {
    Input::SetMultiTouchEnabled(false);
    Feed(InputKind::TouchBegan, 0, Vector2(1, 1));
    Feed(InputKind::TouchBegan, 1, Vector2(2, 2));
    Frame();
    EXPECT_EQ(Input::TouchCount(), 1u);
    // Finger 1 was never taken in, so its later events refer to an unknown finger. They have to be
    // told apart from real mistakes, which do log a warning.
    Feed(InputKind::TouchMoved, 1, Vector2(3, 3));
    Feed(InputKind::TouchEnded, 1);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 1u);
    EXPECT_FALSE(log.Contains("skipped"));  // the ignored finger is no error
}

TEST_F(Inputs, KeysAreDownForOneFrameAndHeldUntilUp) {
    Feed(InputKind::KeyDown, 0, std::nullopt, "r");
    Frame();
    EXPECT_TRUE(Input::KeyDown("r"));
    EXPECT_TRUE(Input::KeyHeld("r"));
    EXPECT_FALSE(Input::KeyHeld("e"));
    Frame();
    EXPECT_FALSE(Input::KeyDown("r"));
    EXPECT_TRUE(Input::KeyHeld("r"));
    // A release ends the held state in the same frame in which KeyUp is reported.
    Feed(InputKind::KeyUp, 0, std::nullopt, "r");
    Frame();
    EXPECT_TRUE(Input::KeyUp("r"));
    EXPECT_FALSE(Input::KeyHeld("r"));
}

// Two scrolls of 2 add up to 4, and typed pieces are joined in the order they were queued. Both
// are per-frame totals, so a frame without events resets them.
TEST_F(Inputs, ScrollAndTypedTextAddUpWithinAFrameAndLastOneFrame) {
    InputEvent scroll;
    scroll.kind = InputKind::Scroll;
    scroll.delta = Vector2(0, 2);
    InputEvent typed;
    typed.kind = InputKind::Text;
    typed.text = "h";
    engine::InputSystem::Instance().Queue(scroll);
    engine::InputSystem::Instance().Queue(scroll);
    engine::InputSystem::Instance().Queue(typed);
    // The UTF-8 bytes of one accented letter, showing that text is passed on whole and not byte by
    // byte as characters. Reusing the event works because the queue holds its own copy of the
    // first one.
    typed.text = "\xC3\xA9";
    engine::InputSystem::Instance().Queue(typed);
    Frame();
    EXPECT_EQ(Input::ScrollDelta(), Vector2(0, 4));
    EXPECT_EQ(Input::TypedText(), "h\xC3\xA9");
    Frame();
    EXPECT_EQ(Input::ScrollDelta(), Vector2::zero);
    EXPECT_EQ(Input::TypedText(), "");
}

// Three kinds of misfit: a move for a finger that never began, a touch without a position, and a
// key event without a name. Each gets its own message, and no touch comes of them.
TEST_F(Inputs, EventsThatDoNotFitAreLoggedAndSkipped) {
    Feed(InputKind::TouchMoved, 4, Vector2(1, 1));
    Feed(InputKind::TouchBegan, 1);
    Feed(InputKind::KeyDown);
    Frame();
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Input: frame 1: event skipped: finger 4 is not down"));
    EXPECT_TRUE(log.Contains("a touch begins at a position"));
    EXPECT_TRUE(log.Contains("a key event names its key"));
    EXPECT_EQ(Input::TouchCount(), 0u);
}

// Input is read through static calls, so its state has to be cleared when the player ends.
// Otherwise the held key and the switched-off multi-touch would carry over to the next player.
TEST_F(Inputs, ThePlayersEndClearsTheState) {
    Feed(InputKind::KeyDown, 0, std::nullopt, "x");
    Input::SetMultiTouchEnabled(false);
    Frame();
    player.reset();
    player = std::make_unique<engine::Player>();
    EXPECT_FALSE(Input::KeyHeld("x"));
    EXPECT_TRUE(Input::MultiTouchEnabled());
}

}  // namespace

/*
 * Checks which events objects receive, and in what order, for moves, presses, drags, wheel turns
 * and touches. Each test lays out boxes, sends input frame by frame and compares the journal.
 * State carries over between frames: what is hovered, what is pressed, a drag in progress and the
 * time since the last click. That is why some tests move the pointer first or let idle frames
 * pass.
 */
#include "tests/engine/ui/events/PointerFixture.hpp"

#include "engine/ui/events/ExecuteEvents.hpp"
#include "engine/ui/events/PointerInputModule.hpp"

#include <gmock/gmock.h>

namespace hub::test {
namespace {

using engine::InputKind;
using engine::Rect;
using engine::Vector2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Events = std::vector<std::string>;

class PointerEvents : public PointerFixture {};

TEST_F(PointerEvents, APressAndReleaseOnOneObjectClickAndQuickClicksCountUp) {
    auto& button = Box("B", Rect(0, 0, 100, 100));
    // The move gets a frame of its own, which keeps Enter out of the lines compared for the click.
    EXPECT_THAT(Frame({{InputKind::PointerMove, {10, 10}}}), ElementsAre("B:Enter"));
    EXPECT_THAT(Frame({{InputKind::PointerDown, {10, 10}}, {InputKind::PointerUp, {10, 10}}}),
                ElementsAre("B:Down", "B:Up", "B:Click"));
    auto& recorder = *button.GetComponent<Recorder>();
    EXPECT_EQ(recorder.lastClickCount, 1);
    // Two pixels off and one frame later still counts as a repeat, so the count goes from 1 to 2.
    Frame({{InputKind::PointerDown, {12, 10}}, {InputKind::PointerUp, {12, 10}}});
    EXPECT_EQ(recorder.lastClickCount, 2);
    Frames(30);  // half a second: the next click starts over
    Frame({{InputKind::PointerDown, {12, 10}}, {InputKind::PointerUp, {12, 10}}});
    EXPECT_EQ(recorder.lastClickCount, 1);
}

TEST_F(PointerEvents, ADragReleasedOverAnotherObjectDropsThereAndClicksNothing) {
    Box("A", Rect(0, 0, 50, 50));
    Box("B", Rect(200, 0, 50, 50));
    Frame({{InputKind::PointerMove, {10, 10}}, {InputKind::PointerDown, {10, 10}}});
    // The jump of 200 pixels leaves A (x 0 to 50), lands in B (x 200 to 250) and starts a drag.
    // Hover changes are sent before the drag begins, and the drag belongs to A, where the press
    // was.
    EXPECT_THAT(Frame({{InputKind::PointerMove, {210, 10}}}), ElementsAre("A:Exit", "B:Enter", "A:BeginDrag", "A:Drag"));
    // Up and EndDrag go to the pressed object, Drop to the one under the pointer. The drop comes
    // before EndDrag, so the drag is still open when B hears of it.
    EXPECT_THAT(Frame({{InputKind::PointerUp, {210, 10}}}), ElementsAre("A:Up", "B:Drop", "A:EndDrag"));
}

TEST_F(PointerEvents, ADragStartsOnlyPastTheThresholdAndThenIsNoClick) {
    struct Case {
        float move;
        Events whileMoving;
        Events atRelease;
    };
    // The press is at x 20. A move of 9.9 still ends as a click, while exactly 10 starts a drag,
    // so the limit itself counts as reached. The pointer stays inside B, which therefore receives
    // its own drop.
    const Case cases[] = {
        {5.0f, {}, {"B:Up", "B:Click"}},
        {9.9f, {}, {"B:Up", "B:Click"}},
        {10.0f, {"B:BeginDrag", "B:Drag"}, {"B:Up", "B:Drop", "B:EndDrag"}},
        {40.0f, {"B:BeginDrag", "B:Drag"}, {"B:Up", "B:Drop", "B:EndDrag"}},
    };
    Box("B", Rect(0, 0, 100, 100));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        // Brings the pointer back to the same start for each case. The first case also sends an
        // Enter here, which is left unchecked.
        Frame({{InputKind::PointerMove, {20, 20}}, {InputKind::PointerDown, {20, 20}}});
        EXPECT_EQ(Frame({{InputKind::PointerMove, {20 + c.move, 20}}}), c.whileMoving);
        EXPECT_EQ(Frame({{InputKind::PointerUp, {20 + c.move, 20}}}), c.atRelease);
        // Lets half a second pass, so that a click in one case does not run on into the next.
        Frames(30);
    }
}

TEST_F(PointerEvents, AThresholdOfZeroOrNoThresholdDragsAtTheFirstMove) {
    // The last argument says whether the threshold applies: one pixel against a limit of 10 drags
    // when it is false and does not when it is true.
    EXPECT_TRUE(engine::PointerInputModule::ShouldStartDrag({0, 0}, {1, 0}, 10.0f, false));
    EXPECT_FALSE(engine::PointerInputModule::ShouldStartDrag({0, 0}, {1, 0}, 10.0f, true));
    system->pixelDragThreshold = 0;
    Box("B", Rect(0, 0, 100, 100));
    Frame({{InputKind::PointerDown, {20, 20}}});
    EXPECT_THAT(Frame({{InputKind::PointerMove, {21, 20}}}), ElementsAre("B:BeginDrag", "B:Drag"));
}

TEST_F(PointerEvents, EnterAndExitFollowTheChainOfObjectsUnderThePointer) {
    auto& panel = Box("P", Rect(0, 0, 100, 100));
    Box("C", Rect(0, 0, 20, 20), &panel);
    Box("Q", Rect(200, 0, 50, 50));
    // C lies on P and is its child, so one move enters both, the child first.
    EXPECT_THAT(Frame({{InputKind::PointerMove, {5, 5}}}), ElementsAre("C:Enter", "P:Enter"));
    // P is in the old chain and in the new one, so it hears nothing; only C is left.
    EXPECT_THAT(Frame({{InputKind::PointerMove, {50, 50}}}), ElementsAre("C:Exit"));
    EXPECT_THAT(Frame({{InputKind::PointerMove, {5, 5}}}), ElementsAre("C:Enter"));
    // The chains of C and Q share no object: both old ones exit, child first, before Q is entered.
    EXPECT_THAT(Frame({{InputKind::PointerMove, {210, 5}}}), ElementsAre("C:Exit", "P:Exit", "Q:Enter"));
    EXPECT_TRUE(system->IsPointerOverGameObject());
    EXPECT_THAT(Frame({{InputKind::PointerMove, {500, 500}}}), ElementsAre("Q:Exit"));
    EXPECT_FALSE(system->IsPointerOverGameObject());
    // A resting pointer sends nothing again.
    EXPECT_THAT(Frame(), IsEmpty());
}

TEST_F(PointerEvents, EventsGoToTheFirstParentWithAnEnabledHandler) {
    auto& outer = Box("Outer", Rect(0, 0, 100, 100));
    auto& inner = Box("Inner", Rect(0, 0, 100, 100), &outer);
    auto& leaf = Box("Leaf", Rect(0, 0, 50, 50), &inner, false);
    // A disabled handler counts as none. The search from Leaf finds no handler there, passes Inner
    // and stops at Outer.
    inner.GetComponent<Recorder>()->SetEnabled(false);
    EXPECT_EQ(engine::ExecuteEvents::GetEventHandler<engine::PointerClickHandler>(&leaf), &outer);
    EXPECT_THAT(Frame({{InputKind::PointerMove, {5, 5}}}), ElementsAre("Outer:Enter"));
    EXPECT_THAT(Frame({{InputKind::PointerDown, {5, 5}}, {InputKind::PointerUp, {5, 5}}}),
                ElementsAre("Outer:Down", "Outer:Up", "Outer:Click"));
}

TEST_F(PointerEvents, TheWheelScrollsWhatIsUnderThePointer) {
    auto& list = Box("List", Rect(0, 0, 100, 100));
    Box("Row", Rect(0, 0, 100, 20), &list, false);
    // The wheel event below sets no position, so this move decides what it scrolls. Row is on top
    // at (5, 5) but has no handler, which sends the scroll up to List.
    Frame({{InputKind::PointerMove, {5, 5}}});
    engine::InputEvent wheel;
    wheel.kind = InputKind::Scroll;
    wheel.delta = Vector2(0, -3);
    // Queued directly because the fixture's Queue() takes no delta.
    engine::InputSystem::Instance().Queue(wheel);
    EXPECT_THAT(Frame(), ElementsAre("List:Scroll"));
    EXPECT_EQ(list.GetComponent<Recorder>()->lastScroll, Vector2(0, -3));
    // The delta is used up by one frame and does not scroll again.
    EXPECT_THAT(Frame(), IsEmpty());
}

TEST_F(PointerEvents, AFingerEntersAtItsTouchAndLeavesAtItsLift) {
    Box("B", Rect(0, 0, 100, 100));
    Queue(InputKind::TouchBegan, Vector2(10, 10), 3);
    // A finger does not hover before it lands, so Enter and Down arrive in the same frame.
    EXPECT_THAT(Frame(), ElementsAre("B:Enter", "B:Down"));
    // The finger number is the pointer's id: 3 is on B, while 4 has not touched at all.
    EXPECT_TRUE(system->IsPointerOverGameObject(3));
    EXPECT_FALSE(system->IsPointerOverGameObject(4));
    // The lift brings no position, yet it still clicks B. Exit comes last, since the pointer is
    // gone once the finger is up.
    Queue(InputKind::TouchEnded, std::nullopt, 3);
    EXPECT_THAT(Frame(), ElementsAre("B:Up", "B:Click", "B:Exit"));
    EXPECT_FALSE(system->IsPointerOverGameObject(3));
}

TEST_F(PointerEvents, OnlyTheLastEnabledEventSystemIsCurrentAndTheOneBeforeComesBack) {
    auto& second = engine::SceneObject::Create("Second").AddComponent<engine::EventSystem>();
    // The new system takes over as soon as it is added, without a frame in between.
    EXPECT_EQ(engine::EventSystem::current(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(engine::EventSystem::current(), system);
    Box("B", Rect(0, 0, 100, 100));
    EXPECT_THAT(Frame({{InputKind::PointerMove, {5, 5}}}), ElementsAre("B:Enter"));  // once, not twice
}

}  // namespace
}  // namespace hub::test

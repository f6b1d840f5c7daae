/*
 * Runs single tweens on transforms, widgets and plain floats, and checks values, callback counts
 * and the number still running after a known number of frames. Tweens are made through the Tweens
 * functions, configured by chained setters, and stepped by the shared runner as the fixture plays
 * frames. Besides easing, delay and loops, the tests cover how a tween ends early: by a kill, by
 * the loss of its target, or from inside another tween's callback. Expected values follow from
 * elapsed time over duration, put through the ease.
 */
#include "engine/core/Time.hpp"
#include "engine/tween/Tweens.hpp"
#include "tests/engine/tween/TweenFixture.hpp"

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Tweens;
using engine::Vector3;
using hub::test::Picture;
using hub::test::Widget;

class Tweening : public hub::test::TweenFixture {};

TEST_F(Tweening, MovesAlongTheEaseAndCompletesOnceAtTheEnd) {
    auto& box = NewTransform();
    int updates = 0;
    int completions = 0;
    Tweens::MoveLocal(box, {10, 0, 0}, 1.0)
        .SetEase(engine::Ease::InQuad)
        .OnUpdate([&] { ++updates; })
        .OnComplete([&] { ++completions; });
    // Quarters add up exactly, so the end falls on the fourth frame.
    Frames(2, 0.25);
    EXPECT_NEAR(box.LocalPosition().x, 2.5f, 1e-4f);  // 10 * 0.5^2
    EXPECT_EQ(updates, 2);
    // The fourth frame ends the move and the fifth finds nothing to step, so updates stop at 4 and
    // the completion is not repeated.
    Frames(3, 0.25);
    EXPECT_EQ(box.LocalPosition(), Vector3(10, 0, 0));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Tweening, WorldPositionRotationAndScaleReachTheirEnds) {
    auto& parent = NewTransform("parent");
    parent.SetPosition({5, 0, 0});
    auto& child = NewTransform("child");
    // With false the child keeps its local position of zero, so it starts at world (5, 0, 0). Move
    // aims at a world position: reaching (0, 2, 0) under a parent at x = 5 means a local x of -5.
    child.SetParent(&parent, false);
    Tweens::Move(child, {0, 2, 0}, 0.5);
    Tweens::RotateLocal(child, {0, 0, -10}, 0.5).SetEase(engine::Ease::Linear);
    Tweens::ScaleLocal(child, 3.0f, 0.5);
    Tenths(2);
    // Short way round: from 0 to -10 degrees, never through 180.
    const float z = child.LocalEulerAngles().z;
    // After 0.2 of 0.5 s the angle is -10 * 0.4 = -4 degrees, which reads back as 356 because
    // Euler angles come out between 0 and 360.
    EXPECT_NEAR(z, 356.0f, 1e-2f);
    Tenths(3);
    EXPECT_EQ(child.Position(), Vector3(0, 2, 0));
    EXPECT_EQ(child.LocalPosition(), Vector3(-5, 2, 0));
    EXPECT_NEAR(child.LocalEulerAngles().z, 350.0f, 1e-2f);
    EXPECT_EQ(child.LocalScale(), Vector3(3, 3, 3));
}

TEST_F(Tweening, DelayWaitsAndTheStartIsReadWhenItEnds) {
    auto& box = NewTransform();
    Tweens::MoveLocal(box, {10, 0, 0}, 1.0).SetEase(engine::Ease::Linear).SetDelay(0.5);
    Tenths(3);
    box.SetLocalPosition({4, 0, 0});  // moved by someone else while the tween waits
    Tenths(2);
    EXPECT_EQ(box.LocalPosition(), Vector3(4, 0, 0));
    // Five more frames are half of the move itself: 4 + 6 * 0.5 = 7. Had the start been read when
    // the tween was made, x would be 5.
    Tenths(5);
    EXPECT_NEAR(box.LocalPosition().x, 7.0f, 1e-4f);  // half way from 4 to 10
}

TEST_F(Tweening, LoopsRestartOrGoBackAndForth) {
    auto& restart = NewTransform("restart");
    auto& yoyo = NewTransform("yoyo");
    Tweens::MoveLocal(restart, {10, 0, 0}, 1.0).SetEase(engine::Ease::Linear).SetLoops(3);
    int yoyoDone = 0;
    Tweens::MoveLocal(yoyo, {10, 0, 0}, 1.0)
        .SetEase(engine::Ease::Linear)
        .SetLoops(2, engine::LoopType::Yoyo)
        .OnComplete([&] { ++yoyoDone; });
    // At 1.3 s both are 0.3 into their second loop: the restarting one is at 3, the yoyo at 10 - 3
    // = 7.
    Tenths(13);
    EXPECT_NEAR(restart.LocalPosition().x, 3.0f, 1e-3f);  // second loop, 0.3 in
    EXPECT_NEAR(yoyo.LocalPosition().x, 7.0f, 1e-3f);     // on its way back
    Tenths(8);
    EXPECT_EQ(yoyo.LocalPosition(), Vector3::zero);        // an even yoyo ends where it began
    EXPECT_EQ(yoyoDone, 1);
    EXPECT_NEAR(restart.LocalPosition().x, 1.0f, 1e-3f);  // third loop
    // At 3.1 s the third loop is over. A restarting tween rests at its target, not at its start.
    Tenths(10);
    EXPECT_EQ(restart.LocalPosition(), Vector3(10, 0, 0));
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Tweening, ForeverLoopsUntilKilled) {
    auto& box = NewTransform();
    Tweens::MoveLocal(box, {1, 0, 0}, 0.2).SetLoops(engine::Tween::kForever, engine::LoopType::Yoyo);
    // Ten seconds are fifty loops of 0.2 s, and the tween is still there; it takes a kill to end
    // it.
    Tenths(100);
    EXPECT_EQ(Running(), 1u);
    EXPECT_EQ(Tweens::Kill(box), 1u);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Tweening, UnscaledTweensIgnoreTheTimeScale) {
    auto& scaled = NewTransform("scaled");
    auto& unscaled = NewTransform("unscaled");
    engine::Time::SetTimeScale(0.0);
    Tweens::MoveLocal(scaled, {10, 0, 0}, 1.0).SetEase(engine::Ease::Linear);
    Tweens::MoveLocal(unscaled, {10, 0, 0}, 1.0).SetEase(engine::Ease::Linear).SetUnscaledTime();
    Tenths(5);
    EXPECT_EQ(scaled.LocalPosition(), Vector3::zero);
    EXPECT_NEAR(unscaled.LocalPosition().x, 5.0f, 1e-4f);
    // The scale is static state, so it is put back here. The checks above are EXPECTs, which let
    // the test reach this line even when they fail.
    engine::Time::SetTimeScale(1.0);
}

TEST_F(Tweening, ATargetDestroyedMidwayEndsQuietly) {
    auto& box = NewTransform();
    auto& other = NewTransform("other");
    int updates = 0;
    int completions = 0;
    Tweens::MoveLocal(box, {10, 0, 0}, 1.0).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completions; });
    Tweens::MoveLocal(other, {1, 0, 0}, 1.0);
    Tenths(3);
    engine::Destroy(box.GetSceneObject());
    Tenths(1);  // the deferred destroy happens at the end of this frame: the tween still ran
    EXPECT_EQ(updates, 4);
    // Ten frames would be enough to finish the move. The update count stays at 4 and no completion
    // comes, while the other tween reaches its end.
    Tenths(10);
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(other.LocalPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Tweening, ACallbackThatDestroysItsOwnTargetIsSafe) {
    auto& box = NewTransform();
    int completions = 0;
    // The first update destroys the target. A second one would use `box` after its object is gone,
    // so the tween has to end without calling back again, on-complete included.
    Tweens::MoveLocal(box, {1, 0, 0}, 1.0).OnUpdate([&] { engine::DestroyImmediate(box.GetSceneObject()); })
        .OnComplete([&] { ++completions; });
    Tenths(3);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Tweening, ACallbackThatDestroysAnotherTweensTargetStopsThatTweenInTheSameFrame) {
    auto& first = NewTransform("first");
    auto& second = NewTransform("second");
    int secondUpdates = 0;
    // This tween is made first and steps first. In the second frame it completes and destroys the
    // other's target before the other has had its turn.
    Tweens::MoveLocal(first, {1, 0, 0}, 0.2).OnComplete([&] { engine::DestroyImmediate(second.GetSceneObject()); });
    Tweens::MoveLocal(second, {1, 0, 0}, 1.0).OnUpdate([&] { ++secondUpdates; });
    Tenths(3);
    EXPECT_EQ(secondUpdates, 1);  // the first frame only: in the second its target went first
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Tweening, TargetsDestroyedBetweenFramesAreNoticedWithoutCallbacks) {
    // Tweens without callbacks skip the target lookup while nothing was destroyed.
    std::vector<engine::Transform*> boxes;
    for (int i = 0; i < 4; ++i) boxes.push_back(&NewTransform("box"));
    for (auto* box : boxes) Tweens::MoveLocal(*box, {1, 0, 0}, 1.0);
    Tenths(2);
    engine::DestroyImmediate(boxes[2]->GetSceneObject());
    // One object lost and one made leave the number of objects as it was, so comparing counts
    // would miss the loss.
    engine::SceneObject::Create("newcomer");  // a new object does not hide the loss
    Tenths(1);
    EXPECT_EQ(Running(), 3u);
    engine::Destroy(boxes[0]->GetSceneObject());
    // Two frames are needed: Destroy takes effect at the end of the first, and the tween is
    // dropped in the second.
    Tenths(2);
    EXPECT_EQ(Running(), 2u);
}

TEST_F(Tweening, KillWithOrWithoutCompletion) {
    auto& a = NewTransform("a");
    auto& b = NewTransform("b");
    std::vector<std::string> done;
    Tweens::MoveLocal(a, {10, 0, 0}, 1.0).OnComplete([&] { done.push_back("a"); });
    Tweens::ScaleLocal(a, 2.0f, 1.0).OnComplete([&] { done.push_back("a scale"); });
    Tweens::MoveLocal(b, {10, 0, 0}, 1.0).OnComplete([&] { done.push_back("b"); });
    Tenths(2);
    const Vector3 where = a.LocalPosition();
    // The count is 2 because the move and the scale share one target. A plain kill leaves the
    // target where it stands and runs no on-complete.
    EXPECT_EQ(Tweens::Kill(a), 2u);
    Tenths(2);
    EXPECT_EQ(a.LocalPosition(), where);
    EXPECT_TRUE(done.empty());
    // With true the tween jumps to its end value first and then runs its on-complete.
    EXPECT_EQ(Tweens::Kill(b, true), 1u);
    EXPECT_EQ(b.LocalPosition(), Vector3(10, 0, 0));
    EXPECT_EQ(done, std::vector<std::string>{"b"});
    EXPECT_EQ(Tweens::Kill(b, true), 0u);  // nothing left to end
}

TEST_F(Tweening, KillAllFromACallbackEndsEveryOtherTweenToo) {
    auto& a = NewTransform("a");
    auto& b = NewTransform("b");
    int completions = 0;
    // KillAll is called while the runner is still stepping this frame's tweens. Those not yet
    // stepped must stay put: b keeps its value from the first frame, 1 - 0.9^2 = 0.19.
    Tweens::MoveLocal(a, {1, 0, 0}, 0.2).OnComplete([&] { Tweens::KillAll(); });
    Tweens::MoveLocal(b, {1, 0, 0}, 1.0).OnComplete([&] { ++completions; });
    Tenths(2);
    EXPECT_EQ(Running(), 0u);
    Tenths(10);
    EXPECT_EQ(completions, 0);
    EXPECT_NEAR(b.LocalPosition().x, 0.19f, 1e-4f);  // killed before its second step: OutQuad(0.1)
}

TEST_F(Tweening, ATweenMadeByACallbackStartsInTheNextFrame) {
    auto& box = NewTransform();
    Tweens::MoveLocal(box, {1, 0, 0}, 0.1).SetEase(engine::Ease::Linear).OnComplete([&] {
        Tweens::MoveLocal(box, {1, 5, 0}, 0.2).SetEase(engine::Ease::Linear);
    });
    Tenths(1);
    EXPECT_EQ(box.LocalPosition(), Vector3(1, 0, 0));
    // The new tween takes its first step here: 0.1 of 0.2 s, so y is 5 * 0.5 = 2.5. A step already
    // taken in the frame that made it would have shown in the check above.
    Tenths(1);
    EXPECT_NEAR(box.LocalPosition().y, 2.5f, 1e-4f);
}

TEST_F(Tweening, FadeTintValueAndAnyFloat) {
    auto& object = engine::SceneObject::Create("ui");
    auto& widget = object.AddComponent<Widget>();
    auto& picture = object.AddComponent<Picture>();
    float custom = 2.0f;
    std::vector<float> seen;
    Tweens::Fade(widget, 0.0f, 0.4).SetEase(engine::Ease::Linear);
    Tweens::Value(widget, 8.0f, 0.4).SetEase(engine::Ease::Linear);
    Tweens::Fade(picture, 0.5f, 0.4).SetEase(engine::Ease::Linear);
    // To has no target object: it reads the start through the first function and writes each step
    // through the second.
    Tweens::To([&] { return custom; }, [&](float v) { custom = v; }, 4.0f, 0.4)
        .SetEase(engine::Ease::Linear)
        .OnUpdate([&] { seen.push_back(custom); });
    Tenths(2);
    EXPECT_NEAR(widget.alpha, 0.5f, 1e-5f);
    EXPECT_NEAR(widget.value, 4.0f, 1e-5f);
    EXPECT_NEAR(picture.color.a, 0.75f, 1e-5f);
    EXPECT_EQ(picture.color.r, 1.0f);  // a fade leaves the colour alone
    Tenths(2);
    // The fade has left alpha at 0.5. A tint moves all four channels, so half way to red green and
    // blue are 0.5 and alpha is (0.5 + 1) / 2 = 0.75.
    Tweens::Tint(picture, engine::Color::red, 0.2).SetEase(engine::Ease::Linear);
    Tenths(1);
    EXPECT_EQ(picture.color, engine::Color(1.0f, 0.5f, 0.5f, 0.75f));
    // Four updates in 0.4 s, stepping 2.5, 3, 3.5, 4. The ASSERT guards the indexing below.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[0], 2.5f, 1e-5f);
    EXPECT_EQ(seen[3], 4.0f);
}

TEST_F(Tweening, AFloatTweenWithAnOwnerEndsWithIt) {
    auto& object = engine::SceneObject::Create("owner");
    float value = 0.0f;
    int completions = 0;
    // The last argument ties the tween to an object's life, since the functions alone give the
    // runner nothing to watch. Once the owner is gone the value stays where 0.2 s had brought it.
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0, &object).OnComplete([&] { ++completions; });
    Tenths(2);
    engine::DestroyImmediate(object);
    Tenths(10);
    EXPECT_EQ(completions, 0);
    EXPECT_LT(value, 1.0f);
}

TEST_F(Tweening, ACallbackThatThrowsIsLoggedAndTheTweenGoesOn) {
    auto& box = NewTransform();
    int completions = 0;
    Tweens::MoveLocal(box, {1, 0, 0}, 0.2).OnUpdate([] { throw std::runtime_error("boom"); }).OnComplete([&] {
        ++completions;
    });
    Tenths(3);
    // Two frames fill 0.2 s, so there are two failures. The second comes in the ending frame and
    // does not keep the on-complete from running.
    EXPECT_EQ(log.Count("Tween on-update failed: boom"), 2u);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(box.LocalPosition(), Vector3(1, 0, 0));
}

TEST_F(Tweening, BadTimingsAreClampedNotFatal) {
    auto& box = NewTransform();
    int completions = 0;
    // A negative duration, a delay that is not a number and zero loops together act as one
    // immediate pass: the first frame puts the box at its end and completes once.
    Tweens::MoveLocal(box, {1, 0, 0}, -3.0).SetDelay(std::nan("")).SetLoops(0).OnComplete([&] { ++completions; });
    Tenths(1);
    EXPECT_EQ(box.LocalPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(completions, 1);
}

}  // namespace

TEST_F(Tweening, AnEaseCurveOfOnesOwnShapesTheValueUntilANamedEaseReplacesIt) {
    struct Case {
        const char* name;
        engine::Tween::EaseCurve curve;
        float atHalf;  // x after half the time, of a move from 0 to 10
        float atEnd;   // the curve's value at 1 decides the end too
    };
    // Curve results are not clamped to 1, so 1.5 * t carries the box past its target to 15. A
    // result that is not a number falls back to the plain time share, giving 5 at half time.
    const Case cases[] = {
        {"square", [](float t) { return t * t; }, 2.5f, 10.0f},
        {"overshoot", [](float t) { return 1.5f * t; }, 7.5f, 15.0f},
        {"not a number", [](float) { return std::numeric_limits<float>::quiet_NaN(); }, 5.0f, 10.0f},  // linear
    };
    for (const Case& c : cases) {
        auto& box = NewTransform(c.name);
        Tweens::MoveLocal(box, {10, 0, 0}, 1.0).SetEase(c.curve);
        Frames(2, 0.25);
        EXPECT_NEAR(box.LocalPosition().x, c.atHalf, 1e-4f) << c.name;
        Frames(3, 0.25);
        EXPECT_NEAR(box.LocalPosition().x, c.atEnd, 1e-4f) << c.name;
    }
    auto& box = NewTransform("replaced");
    // The last SetEase wins: the constant curve would hold x at 0, linear gives 5.
    Tweens::MoveLocal(box, {10, 0, 0}, 1.0).SetEase([](float) { return 0.0f; }).SetEase(engine::Ease::Linear);
    Frames(2, 0.25);
    EXPECT_NEAR(box.LocalPosition().x, 5.0f, 1e-4f);
}

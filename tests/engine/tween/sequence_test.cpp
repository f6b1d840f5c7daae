/*
 * Plays sequences of tweens frame by frame and checks where the children stand and which callbacks
 * have run, in what order. Each test builds its time line first, lets the fixture advance the
 * clock, then compares with values worked out by hand. Callbacks write to the test's locals by
 * reference, so a sequence that has them is played out or killed before those locals go.
 */
#include "engine/tween/Tweens.hpp"
#include "tests/engine/tween/TweenFixture.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::Tweens;
using engine::Vector3;

class Sequences : public hub::test::TweenFixture {
protected:
    // Without this a tween eases: at 0.3 of its time OutQuad gives 1 - 0.7^2 = 0.51, linear gives
    // 0.3. Linear children keep the expected positions simple fractions of the distance.
    engine::Tween& Linear(engine::Tween& tween) { return tween.SetEase(Ease::Linear); }
};

TEST_F(Sequences, AppendJoinInsertAndCallbacksKeepToTheTimeLine) {
    auto& a = NewTransform("a");
    auto& b = NewTransform("b");
    auto& c = NewTransform("c");
    std::vector<std::string> events;
    auto& seq = Tweens::NewSequence();
    // Append starts at the current end of the time line and moves that end on, Join shares the
    // start of the tween appended last, and Insert takes an absolute time. The callback appended
    // last therefore lands at 2.0.
    seq.Append(Linear(Tweens::MoveLocal(a, {10, 0, 0}, 1.0)).OnComplete([&] { events.push_back("a"); }))
        .Join(Linear(Tweens::ScaleLocal(a, 3.0f, 0.5)))           // with a, from 0
        .Append(Linear(Tweens::MoveLocal(b, {0, 10, 0}, 1.0)))    // after a: 1..2
        .Insert(0.5, Linear(Tweens::MoveLocal(c, {0, 0, 10}, 1.0)))  // 0.5..1.5
        .AppendCallback([&] { events.push_back("end callback"); })
        .InsertCallback(0.25, [&] { events.push_back("quarter"); });
    seq.OnComplete([&] { events.push_back("sequence"); });
    EXPECT_EQ(seq.Duration(), 2.0);
    EXPECT_EQ(Running(), 1u);  // the sequence owns the others now

    Tenths(3);
    EXPECT_NEAR(a.LocalPosition().x, 3.0f, 1e-3f);
    EXPECT_NEAR(a.LocalScale().x, 2.2f, 1e-3f);  // 1 + 2 * 0.3/0.5
    EXPECT_EQ(b.LocalPosition(), Vector3::zero);
    EXPECT_EQ(c.LocalPosition(), Vector3::zero);
    EXPECT_EQ(events, std::vector<std::string>{"quarter"});

    Tenths(9);  // 1.2 s
    EXPECT_NEAR(b.LocalPosition().y, 2.0f, 1e-3f);
    EXPECT_NEAR(c.LocalPosition().z, 7.0f, 1e-3f);
    EXPECT_EQ(events, (std::vector<std::string>{"quarter", "a"}));

    // Frame twenty reaches 2.0 s. A callback at the very end still runs, and it runs before the
    // sequence's own on-complete.
    Tenths(8);
    EXPECT_EQ(b.LocalPosition(), Vector3(0, 10, 0));
    EXPECT_EQ(c.LocalPosition(), Vector3(0, 0, 10));
    EXPECT_EQ(events, (std::vector<std::string>{"quarter", "a", "end callback", "sequence"}));
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Sequences, AChildWhoseTargetGoesEndsQuietlyAndTheRestGoesOn) {
    auto& a = NewTransform("a");
    auto& b = NewTransform("b");
    int aDone = 0;
    auto& seq = Tweens::NewSequence();
    seq.Append(Tweens::MoveLocal(a, {1, 0, 0}, 1.0).OnComplete([&] { ++aDone; }))
        .Join(Linear(Tweens::MoveLocal(b, {1, 0, 0}, 1.0)));
    int seqDone = 0;
    seq.OnComplete([&] { ++seqDone; });
    Tenths(2);
    engine::DestroyImmediate(a.GetSceneObject());
    // Eleven frames make 1.1 s, just past the 1.0 s end. The lost child neither completes nor
    // holds the sequence back.
    Tenths(9);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(seqDone, 1);
    EXPECT_EQ(b.LocalPosition(), Vector3(1, 0, 0));
}

TEST_F(Sequences, ARestartingSequencePlaysEveryLoopFromTheStart) {
    auto& a = NewTransform();
    int callbacks = 0;
    int childDone = 0;
    auto& seq = Tweens::NewSequence();
    seq.Append(Linear(Tweens::MoveLocal(a, {10, 0, 0}, 0.5)).OnComplete([&] { ++childDone; }))
        .AppendInterval(0.5)
        .InsertCallback(0.2, [&] { ++callbacks; });
    seq.SetLoops(2);
    // The move restarted from 0, so x is 10 * 0.2 / 0.5 = 4. The callback at 0.2 has run in both
    // loops, the child has completed in the first alone.
    Tenths(12);  // 0.2 into the second loop
    EXPECT_NEAR(a.LocalPosition().x, 4.0f, 1e-3f);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(childDone, 1);
    Tenths(10);
    EXPECT_EQ(childDone, 2);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Sequences, EveryLoopRunsItsCallbacksOnceWhereverTheFramesFall) {
    struct Case {
        const char* name;
        double frame;  // seconds per frame, against loops of a quarter second
    };
    const Case cases[] = {
        {"frames inside the loops", 0.1},
        {"frames ending right on the loop starts", 0.25},
        {"frames passing whole loops", 0.6},
    };
    constexpr int kLoops = 3;
    for (const Case& c : cases) {
        std::vector<std::string> events;
        auto& seq = Tweens::NewSequence();
        // The callback at 0.1 already stretches the time line to 0.1; the interval adds 0.15,
        // which makes the loop 0.25 s.
        seq.InsertCallback(0.1, [&] { events.push_back("mid"); })
            .AppendInterval(0.15)
            .AppendCallback([&] { events.push_back("end"); })
            .OnComplete([&] { events.push_back("done"); });
        seq.SetLoops(kLoops);
        // Enough frames for all loops plus a spare one, which would expose an extra callback: 0.1
        // gives ceil(7.5) + 1 = 9, 0.6 gives ceil(1.25) + 1 = 3. A frame of 0.6 s is longer than
        // two loops.
        Frames(static_cast<int>(std::ceil(kLoops * 0.25 / c.frame)) + 1, c.frame);
        std::vector<std::string> expected;
        for (int i = 0; i < kLoops; ++i) expected.insert(expected.end(), {"mid", "end"});
        expected.push_back("done");
        EXPECT_EQ(events, expected) << c.name;
        EXPECT_EQ(Running(), 0u) << c.name;
    }
}

TEST_F(Sequences, KillOfTheSequenceWithCompletionRunsItsRest) {
    auto& a = NewTransform("a");
    auto& b = NewTransform("b");
    std::vector<std::string> events;
    auto& seq = Tweens::NewSequence();
    seq.Append(Tweens::MoveLocal(a, {1, 0, 0}, 1.0))
        .Append(Tweens::MoveLocal(b, {2, 0, 0}, 1.0).OnComplete([&] { events.push_back("b"); }))
        .AppendCallback([&] { events.push_back("callback"); });
    const auto id = seq.Id();
    Tenths(2);
    // At 0.2 s the move of b has not begun, yet completion takes it to its end too. The result is
    // 1 because children are not counted.
    EXPECT_EQ(engine::TweenRunner::Instance().KillTween(id, true), 1u);
    EXPECT_EQ(a.LocalPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(b.LocalPosition(), Vector3(2, 0, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"b", "callback"}));
    EXPECT_FALSE(engine::TweenRunner::Instance().IsRunning(id));
}

TEST_F(Sequences, ATweenCanBeInOneSequenceOnly) {
    auto& a = NewTransform();
    auto& tween = Tweens::MoveLocal(a, {1, 0, 0}, 1.0);
    auto& first = Tweens::NewSequence();
    auto& second = Tweens::NewSequence();
    // Joining a sequence takes the tween from the runner, so the second Append is refused with a
    // log line.
    first.Append(tween);
    second.Append(tween);
    EXPECT_EQ(first.TweenCount(), 1u);
    EXPECT_EQ(second.TweenCount(), 0u);
    EXPECT_TRUE(log.Contains("Sequence: the tween is not running"));
}

}  // namespace

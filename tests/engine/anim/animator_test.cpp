/*
 * Tests clip playback on an Animator: when events fire, how looping counts, and what becomes of
 * the playhead on stop or a change of state. The fixture puts an Animator and a Listener on one
 * object, and the Listener records every call it gets by method name in one ordered list. Most
 * tests call Advance with chosen steps, while one goes through the frame loop. Both shared clips
 * last one second, so seconds and normalized time are the same number for them.
 */
#include "engine/anim/Animator.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::AnimationClip;
using engine::AnimationEvent;
using engine::Animator;
using engine::AnimatorController;

// Receives the animation events and the animator's callbacks by method name.
class Listener : public engine::Behaviour {
public:
    void Hit(std::string tag) { calls.push_back(tag); }
    void OnAnimatorMove() { calls.push_back("move"); }
    void OnAnimatorIK(int layer) { calls.push_back("ik " + std::to_string(layer)); }
    std::vector<std::string> calls;
};

AnimationEvent EventAt(float time, std::string tag) {
    AnimationEvent event;
    event.time = time;
    event.functionName = "Hit";
    event.stringParameter = std::move(tag);
    return event;
}

// Sets up the object "hero" with a looping Walk and a one-shot Jump; tests add their events to the
// clips afterwards.
class Animation : public hub::test::PlayerFixture {
protected:
    Animation() {
        // Events and callbacks find their target by name, so the methods must be registered under
        // exactly these names.
        engine::TypeRegistry::Register<Listener>("AnimListener")
            .Method("Hit", &Listener::Hit)
            .Method("OnAnimatorMove", &Listener::OnAnimatorMove)
            .Method("OnAnimatorIK", &Listener::OnAnimatorIK);
        auto& object = engine::SceneObject::Create("hero");
        animator = &object.AddComponent<Animator>();
        listener = &object.AddComponent<Listener>();
        controller = std::make_shared<AnimatorController>("hero");
        jump = std::make_shared<AnimationClip>("Jump", 1.0f);
        walk = std::make_shared<AnimationClip>("Walk", 1.0f, true);
        // Walk goes in first, which makes it the state that starts by itself when nothing is
        // playing.
        controller->AddClip(walk);
        controller->AddClip(jump);
        animator->SetController(controller);
    }

    // The event tags received so far, without the animator's own callbacks.
    std::vector<std::string> Hits() const {
        std::vector<std::string> hits;
        for (const auto& call : listener->calls) {
            // rfind with position 0 matches only at the start, so it is a prefix test.
            if (call != "move" && call.rfind("ik ", 0) != 0) hits.push_back(call);
        }
        return hits;
    }

    Animator* animator = nullptr;
    Listener* listener = nullptr;
    std::shared_ptr<AnimatorController> controller;
    std::shared_ptr<AnimationClip> jump;
    std::shared_ptr<AnimationClip> walk;
};

// The events are added out of order: they must fire by time, and the two at 0.5 in the order they
// were added.
TEST_F(Animation, EventsOfAStateFireOnceAsThePlayheadPassesThemAndItStopsAtTheEnd) {
    jump->AddEvent(EventAt(1.0f, "end"));
    jump->AddEvent(EventAt(0.5f, "middle"));
    jump->AddEvent(EventAt(0.0f, "start"));
    jump->AddEvent(EventAt(0.5f, "middle second"));
    ASSERT_TRUE(animator->Play("Jump"));
    // A step fires events from its start up to, but not including, its end: 0 to 0.25 includes
    // "start" at 0.
    animator->Advance(0.25f);
    EXPECT_EQ(Hits(), (std::vector<std::string>{"start"}));
    animator->Advance(0.25f);  // reaches 0.5: not passed yet
    EXPECT_EQ(Hits().size(), 1u);
    animator->Advance(0.25f);
    EXPECT_EQ(Hits(), (std::vector<std::string>{"start", "middle", "middle second"}));
    // 0.75 plus 5 goes past the end, so the playhead is held at 1.0 and the event exactly there
    // fires too, although a step otherwise leaves out its end.
    animator->Advance(5.0f);
    EXPECT_EQ(Hits().back(), "end");
    EXPECT_FALSE(animator->IsPlaying());
    const auto info = animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Jump"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 1.0f);
    EXPECT_FLOAT_EQ(info.time, 1.0f);
    // A finished state fires nothing more, so the count stays at four.
    animator->Advance(1.0f);
    EXPECT_EQ(Hits().size(), 4u);
}

TEST_F(Animation, ALoopingStateFiresItsEventsEveryCycleAndKeepsCounting) {
    walk->AddEvent(EventAt(0.5f, "step"));
    ASSERT_TRUE(animator->Play("Walk", 0.25f));
    animator->Advance(2.0f);  // 0.25 -> 2.25 passes 0.5, 1.5
    EXPECT_EQ(Hits(), (std::vector<std::string>{"step", "step"}));
    const auto info = animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.loop);
    // The time is not wrapped: two whole cycles and a quarter read as 2.25.
    EXPECT_FLOAT_EQ(info.normalizedTime, 2.25f);
    EXPECT_TRUE(animator->IsPlaying());
    // One very long frame is capped instead of looping for ever.
    animator->Advance(1e9f);
    // The two earlier hits plus at most 64 from the long frame.
    EXPECT_LE(Hits().size(), 2u + 64u);
}

TEST_F(Animation, EventsAtTheStartAndTheEndOfALoopingStateFireOncePerCycle) {
    // Frame times that do not divide the clip evenly, and a clip length that is not exact in
    // binary, so cycle boundaries fall between and onto frames.
    auto blink = std::make_shared<AnimationClip>("Blink", 0.1f, true);
    blink->AddEvent(EventAt(0.0f, "open"));
    blink->AddEvent(EventAt(0.1f, "closed"));
    controller->AddClip(blink);
    ASSERT_TRUE(animator->Play("Blink"));
    for (int i = 0; i < 30; ++i) animator->Advance(0.05f);  // 1.5 s: 15 cycles
    for (int i = 0; i < 7; ++i) animator->Advance(0.3f);    // 2.1 s more: 21 cycles
    animator->Advance(0.05f);                              // halfway into the 37th
    int open = 0;
    int closed = 0;
    // Anything that is not "open" counts as "closed", which holds because the clip has only these
    // two events.
    for (const auto& hit : Hits()) (hit == "open" ? open : closed) += 1;
    // 15 and 21 cycles have ended, which makes 36 closings. The half-played 37th has opened but
    // not closed, hence one more "open", and it is the last hit.
    EXPECT_EQ(closed, 36);
    EXPECT_EQ(open, 37);
    EXPECT_EQ(Hits().front(), "open");
    EXPECT_EQ(Hits().back(), "open");
}

TEST_F(Animation, PlayStopSpeedAndTheDefaultStateOnTheFrameLoop) {
    // Playing an unknown state returns false, logs an error and starts nothing.
    EXPECT_FALSE(animator->Play("Fly"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "has no state \"Fly\""));
    EXPECT_FALSE(animator->IsPlaying());

    // With nothing playing, the first clip starts at the first frame and advances per frame.
    Frames(1, 0.1);
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Walk"));
    // Later times are measured from this one, so the test does not depend on how far the first
    // frame moved the playhead.
    const float t0 = animator->GetCurrentAnimatorStateInfo().time;
    Frames(1, 0.1);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().time, t0 + 0.1f, 1e-5f);
    animator->speed = 2.0f;
    Frames(1, 0.1);
    // 0.1 from the frame at normal speed and 0.2 from the one at double speed.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().time, t0 + 0.3f, 1e-5f);
    animator->Stop();
    Frames(1, 0.1);
    // Stop keeps the playhead where it was, and the default state does not start again on the next
    // frame.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().time, t0 + 0.3f, 1e-5f);
}

TEST_F(Animation, EachAdvanceSendsOnAnimatorMoveAndWithTheIkPassOnAnimatorIK) {
    ASSERT_TRUE(animator->Play("Walk"));
    animator->Advance(0.1f);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"move"}));
    animator->ikPass = true;
    animator->Advance(0.1f);
    // The move callback comes before the IK one, which carries layer index 0.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"move", "move", "ik 0"}));
    animator->Stop();
    animator->Advance(0.1f);
    // A stopped animator sends neither callback, even with the IK pass on.
    EXPECT_EQ(listener->calls.size(), 3u);
}

TEST_F(Animation, StatesByNameKeepTheirOwnPlayheads) {
    // Half of a one-second clip, so the playhead stands at 0.5 s. These fractions are exact in
    // binary, which is why the test can compare with EXPECT_EQ.
    ASSERT_TRUE(animator->SetStateNormalizedTime("Jump", 0.5f));
    EXPECT_EQ(animator->StateTime("Jump"), 0.5f);
    ASSERT_TRUE(animator->PlayState("Jump"));  // from its playhead, not the start
    animator->Advance(0.25f);
    EXPECT_EQ(animator->StateTime("Jump"), 0.75f);
    ASSERT_TRUE(animator->Play("Walk"));
    animator->Advance(0.5f);
    EXPECT_EQ(animator->StateTime("Jump"), 0.75f);  // kept while another state plays
    EXPECT_EQ(animator->StateNormalizedTime("Walk"), 0.5f);
    ASSERT_TRUE(animator->SetStateTime("Walk", 0.0f));  // the playing state: at once
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().time, 0.0f);
    animator->Stop();
    EXPECT_FALSE(animator->IsPlaying());
    // An unknown name gives an empty optional when read, and false with a logged error when set.
    EXPECT_FALSE(animator->StateTime("Fly").has_value());
    EXPECT_FALSE(animator->SetStateNormalizedTime("Fly", 0.0f));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Animator on hero has no state \"Fly\""));
}

}  // namespace

/*
 * Tests the life of a ParticleSystem on the frame loop: emission, dying out, stopping, and the
 * notice sent when it has stopped. That notice is counted on two paths, the stopped event in
 * notices and the message to the object in StopListener. OneShot builds the usual system and
 * Quarters moves time on in steps of 0.25 s, so particle counts can be worked out exactly.
 * Settings changed after OneShot still count, as play on awake acts only in the first frame.
 */
#include "engine/anim/AnimTypes.hpp"
#include "engine/anim/ParticleSystem.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "tests/support/PlayerFixture.hpp"

namespace {

using engine::ParticleStopBehavior;
using engine::ParticleSystem;

// Counts the stopped notices that reach the object by message.
class StopListener : public engine::Behaviour {
public:
    void OnParticleSystemStopped() { ++messages; }
    int messages = 0;
};

class Particles : public hub::test::PlayerFixture {
protected:
    // The types must be registered before a test looks up their fields or the listener can be
    // found by method name.
    Particles() {
        engine::RegisterAnimTypes();
        engine::TypeRegistry::Register<StopListener>("ParticleStopListener")
            .Method("OnParticleSystemStopped", &StopListener::OnParticleSystemStopped);
    }
    // A one-shot burst: 10 particles a second for 1 s, each living 0.5 s.
    ParticleSystem& OneShot(const char* name = "splash") {
        auto& object = engine::SceneObject::Create(name);
        auto& system = object.AddComponent<ParticleSystem>();
        system.main.looping = false;
        system.main.duration = 1.0f;
        system.main.startLifetime = 0.5f;
        system.emission.rateOverTime = 10.0f;
        // All systems made by OneShot share this counter, while listener points to the one made
        // last.
        system.stopped.Subscribe([this] { ++notices; });
        listener = &object.AddComponent<StopListener>();
        return system;
    }
    // Quarter seconds add up exactly.
    void Quarters(int count) { Frames(count, 0.25); }

    int notices = 0;
    StopListener* listener = nullptr;
};

TEST_F(Particles, AOneShotEmitsForItsDurationThenNoticesTheStopWhenItsLastParticleDies) {
    auto& system = OneShot();
    Quarters(1);  // the start step plays it (play on awake); the frame step emits
    EXPECT_TRUE(system.IsPlaying());
    // 10 a second for 0.25 s makes 2.5.
    EXPECT_EQ(system.ParticleCount(), 2u);  // 2.5 due, the half carried over
    Quarters(3);
    // After 1 s emission has ended, and 10 a second over the last 0.5 s leaves 5 alive.
    EXPECT_EQ(system.ParticleCount(), 5u);  // those of the last 0.5 s
    EXPECT_FALSE(system.IsEmitting());
    Quarters(1);
    // At 1.25 s the last particles are still alive, so the system counts as playing and no notice
    // is due. They are gone at 1.5 s.
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_EQ(notices, 0);
    Quarters(1);
    EXPECT_EQ(system.ParticleCount(), 0u);
    EXPECT_TRUE(system.IsStopped());
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(listener->messages, 1);
    Quarters(4);
    // The notice comes once per stop, not on every frame spent stopped.
    EXPECT_EQ(notices, 1);
}

TEST_F(Particles, StopAndClearTakesTheChildrenAndNoticesAtOnce) {
    auto& parent = OneShot("ball");
    auto& childObject = engine::SceneObject::Create("trail");
    childObject.GetTransform().SetParent(&parent.GetTransform());
    // The child keeps its default settings and has its own counter, so its notices are not mixed
    // with the parent's.
    auto& child = childObject.AddComponent<ParticleSystem>();
    int childNotices = 0;
    child.stopped.Subscribe([&] { ++childNotices; });
    Quarters(2);
    ASSERT_GT(child.ParticleCount(), 0u);
    parent.Stop(false, ParticleStopBehavior::StopEmittingAndClear);
    // Clearing leaves no particles to wait for, so the notice comes inside Stop, without another
    // frame.
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(child.IsEmitting());  // without children the child runs on
    child.Play();
    parent.Play();
    Quarters(1);
    parent.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(notices, 2);
    // The child's first and only notice: neither the parent's first stop nor the extra Play caused
    // one.
    EXPECT_EQ(childNotices, 1);
    EXPECT_EQ(child.ParticleCount(), 0u);
}

TEST_F(Particles, StopWithoutClearLetsTheParticlesLiveOut) {
    auto& system = OneShot();
    // Looping rules out an end by duration, so only Stop can finish this system.
    system.main.looping = true;
    Quarters(2);
    system.Stop();
    EXPECT_EQ(notices, 0);
    EXPECT_GT(system.ParticleCount(), 0u);
    // The newest particles date from 0.5 s and live 0.5 s: some remain at 0.75 s, none at 1 s.
    Quarters(1);
    EXPECT_GT(system.ParticleCount(), 0u);
    Quarters(1);
    EXPECT_EQ(notices, 1);
}

TEST_F(Particles, DelayCapacityAndPlayOnAwake) {
    auto& delayed = OneShot("delayed");
    delayed.main.startDelay = 0.5f;
    delayed.main.maxParticles = 3;
    delayed.main.looping = true;
    // Longer than the test runs, so no particle dies and frees a place under the limit.
    delayed.main.startLifetime = 10.0f;
    auto& idle = OneShot("idle");
    idle.main.playOnAwake = false;
    Quarters(2);
    // Two quarters use up the delay of 0.5 s exactly, and nothing has been emitted yet.
    EXPECT_EQ(delayed.ParticleCount(), 0u);
    Quarters(4);
    EXPECT_EQ(delayed.ParticleCount(), 3u);  // 10 due, 3 allowed
    EXPECT_FALSE(idle.IsPlaying());
    EXPECT_EQ(idle.ParticleCount(), 0u);
}

TEST_F(Particles, AListenerThatDestroysTheObjectOnTheNoticeIsSafe) {
    auto& system = OneShot();
    // Subscribed after the counter from OneShot, and it destroys the system while that system is
    // still sending its notice.
    system.stopped.Subscribe([&] { engine::DestroyImmediate(system.GetSceneObject()); });
    // The handle can tell that its target is gone, whereas the plain listener pointer would
    // dangle.
    const engine::Handle<StopListener> watched(listener);
    Quarters(1);
    system.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(watched.IsAlive());  // gone before any message could reach it
    // One more frame runs the loop with the object gone.
    Quarters(1);
}

TEST_F(Particles, SettingsAreReflectedByGroupAndName) {
    auto& system = OneShot();
    const auto* info = engine::TypeRegistry::Find("ParticleSystem");
    ASSERT_NE(info, nullptr);
    const auto* rate = info->FindField("emission.rateOverTime");
    ASSERT_NE(rate, nullptr);
    // The field is a float and the value a double, so the setter has to convert.
    EXPECT_TRUE(rate->set(system, engine::Value(25.0)));
    EXPECT_EQ(system.emission.rateOverTime, 25.0f);
    const auto* shape = info->FindField("shape.shapeType");
    ASSERT_NE(shape, nullptr);
    // Enum fields are set by their integer value; 3 is Box.
    EXPECT_TRUE(shape->set(system, engine::Value(std::int64_t{3})));
    EXPECT_EQ(system.shape.shapeType, engine::ParticleShapeType::Box);
    EXPECT_NE(info->FindField("main.startLifetime"), nullptr);
}

}  // namespace

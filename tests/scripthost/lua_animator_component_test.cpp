/*
 * Tests how LuaAnimatorComponent connects an engine Animator to a Lua object. SetUp builds a scene
 * object with two clips, an animator and the component bound to the Hero script, and activates it
 * when everything is in place. The tests add or clear clip events, advance the virtual clock in
 * steps of a tenth of a second and read the recorded calls. Those calls show which animator
 * callbacks arrived in Lua, and in what order.
 */
#include "tests/scripthost/ScriptHostFixture.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/Application.hpp"
#include "scripthost/LuaAnimatorComponent.hpp"

#include <memory>

namespace {

using engine::LogType;
using hub::LuaAnimatorComponent;

// Its methods call the global Record, which the entry script in the "Comm" pack defines, so that
// script must have run before any of them is called.
constexpr const char* kHero = R"lua(
local Hero = {}
Hero.__index = Hero
function Hero.New() return setmetatable({}, Hero) end
function Hero:AnimationFun(tag) Record('AnimationFun', tag) end
function Hero:OnAnimatorMove() Record('OnAnimatorMove') end
function Hero:OnAnimatorIK(layer) Record('OnAnimatorIK', layer) end
return Hero
)lua";

class AnimatorComponent : public hub::test::ScriptHostFixture {
protected:
    void SetUp() override {
        WriteScriptPack("Comm", {{"Main", RecorderMain()}});
        WriteScriptPack("Game", {{"Hero", kHero}});
        auto& object = engine::SceneObject::Create("hero");
        // The object stays inactive until controller and luaPath are set, because activation
        // starts the creation steps that use them.
        object.SetActive(false);
        animator = &object.AddComponent<engine::Animator>();
        // With automatic play off, a clip runs only after a test calls Play, so frame counts start
        // from a known point.
        animator->playOnStart = false;
        auto controller = std::make_shared<engine::AnimatorController>("hero");
        jump = std::make_shared<engine::AnimationClip>("Jump", 1.0f);
        idle = std::make_shared<engine::AnimationClip>("Idle", 1.0f, true);
        controller->AddClip(idle);
        controller->AddClip(jump);
        animator->SetController(controller);
        component = &object.AddComponent<LuaAnimatorComponent>();
        component->luaPath = "Game/Hero";
        object.SetActive(true);
    }

    // Both raw pointers refer to components owned by the scene object and are valid only as long
    // as it lives.
    engine::Animator* animator = nullptr;
    LuaAnimatorComponent* component = nullptr;
    // The clips are shared with the controller, which lets a test inspect the events added through
    // the component.
    std::shared_ptr<engine::AnimationClip> jump;
    std::shared_ptr<engine::AnimationClip> idle;
};

TEST_F(AnimatorComponent, AnAddedAnimationEventCallsAnimationFunWithItsTextWhenPassed) {
    component->AddAnimationEvent("Jump", "land", 0.5f);
    ASSERT_EQ(jump->Events().size(), 1u);
    EXPECT_TRUE(idle->Events().empty());
    ASSERT_TRUE(animator->Play("Jump"));
    // Four steps reach 0.4 s, short of the event at 0.5 s; the next three reach 0.7 s and pass it.
    Frames(4, 0.1);
    EXPECT_EQ(Calls().find("AnimationFun"), std::string::npos);
    Frames(3, 0.1);
    const std::string calls = Calls();
    EXPECT_NE(calls.find("AnimationFun land"), std::string::npos);
    Frames(10, 0.1);
    // The first and last match are at the same position, so ten more frames brought no second
    // call.
    EXPECT_EQ(Calls().find("AnimationFun land"), Calls().rfind("AnimationFun land"));  // once

    // The same from Lua, on the component's handle.
    Lua().Globals().Set("hero", component);
    ASSERT_TRUE(Run("hero:AddAnimationEvent('Idle', 'blink', 0.2); found = Binding.ClassName(hero.animator)"))
        << Lua().LastError();
    EXPECT_EQ(Global<std::string>("found"), "Engine.Animator");
    ASSERT_EQ(idle->Events().size(), 1u);
    EXPECT_EQ(idle->Events()[0].stringParameter, "blink");
    // The event refers back to the component that added it.
    EXPECT_EQ(idle->Events()[0].objectReferenceParameter.Get(), component);
}

TEST_F(AnimatorComponent, AClipThatIsNotInTheControllerGetsNothingAndNothingIsLogged) {
    engine::Application::SetPlatform(engine::Platform::Editor);
    // Lines from set-up are dropped so that the empty log below speaks for the missing clip alone.
    log.Clear();
    component->AddAnimationEvent("Run", "x", 0.1f);
    EXPECT_TRUE(jump->Events().empty());
    EXPECT_TRUE(idle->Events().empty());
    EXPECT_TRUE(log.Lines().empty());
    // In the editor an added event is logged.
    component->AddAnimationEvent("Jump", "x", 0.1f);
    EXPECT_TRUE(log.Contains(LogType::Info, "AddAnimationEvent  clipName Jump"));
}

TEST_F(AnimatorComponent, ClearEventRemovesTheEventsOfEveryClip) {
    component->AddAnimationEvent("Jump", "a", 0.1f);
    component->AddAnimationEvent("Idle", "b", 0.1f);
    component->ClearEvent();
    EXPECT_TRUE(jump->Events().empty());
    EXPECT_TRUE(idle->Events().empty());
    ASSERT_TRUE(animator->Play("Idle"));
    // Half a second passes the 0.1 s mark where the removed event was, so a leftover would have
    // fired.
    Frames(5, 0.1);
    EXPECT_EQ(Calls().find("AnimationFun"), std::string::npos);
}

TEST_F(AnimatorComponent, TheAnimatorsMoveAndIkCallbacksReachLua) {
    animator->ikPass = true;
    ASSERT_TRUE(animator->Play("Idle"));
    // Record looks up the global `calls` each time it runs, so replacing the table discards
    // earlier entries and later ones land in the new list.
    ASSERT_TRUE(Run("calls = {}"));
    Frames(1, 0.1);
    // One frame yields the move callback first, then the IK callback with layer index 0.
    EXPECT_EQ(Calls(), "OnAnimatorMove,OnAnimatorIK 0");
}

}  // namespace

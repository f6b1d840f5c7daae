/*
 * Runs Lua chunks against PuloMessenger and checks what the listeners left behind in Lua globals
 * and C++ variables. The fixture opens the script surface on a fresh state and starts it; a test
 * then runs one chunk through Run and reads the outcome back through Text or the globals. Script
 * and C++ listeners meet in a table reached through static calls, so the fixture empties it after
 * each test.
 */
#include "engine/lua/LuaState.hpp"
#include "messaging/PuloMessenger.hpp"
#include "scripthost/ProgramBindings.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gmock/gmock.h>

#include <memory>
#include <string>

namespace hub::test {
namespace {

using ::testing::HasSubstr;

class MessengerBinding : public PlayerFixture {
protected:
    // The surface is opened before the state starts, so the chunks find PuloMessenger, System and
    // Engine as globals.
    MessengerBinding() : lua(std::make_unique<engine::lua::LuaState>()) {
        OpenScriptSurface(*lua);
        lua->Start();
    }
    // Script listeners hold functions that live in the Lua state, so the messenger is emptied
    // while that state still exists. Swapping the first two steps would leave it with listeners
    // whose state is gone.
    void TearDown() override {
        PuloMessenger::Cleanup();
        lua.reset();
        PlayerFixture::TearDown();
    }
    bool Run(const std::string& code) { return lua->DoString(code, "=test"); }
    // An unset global reads as "?", so a chunk that forgot to set its result fails the comparison
    // instead of looking like empty text.
    std::string Text(const std::string& global) { return lua->Globals().GetAs<std::string>(global).value_or("?"); }

    std::unique_ptr<engine::lua::LuaState> lua;
};

TEST_F(MessengerBinding, ScriptListenersAreAddedCalledAndRemovedByTheSameFunction) {
    // The first two dispatches append 't' and then 'A'. The later pair comes after the removals
    // and must add nothing, which leaves "tA". One listener is a bare Lua function and the other a
    // System.Action_string, so both forms are checked for removal.
    ASSERT_TRUE(Run(R"(
        log = ''
        local function tick() log = log .. 't' end
        local named = System.Action_string(function(s) log = log .. s end)
        PuloMessenger.AddListener('tick', tick)
        PuloMessenger.AddListener('name', named)
        PuloMessenger.DispatchEvent('tick')
        PuloMessenger.DispatchEvent('name', 'A')
        PuloMessenger.RemoveListener('tick', tick)
        PuloMessenger.RemoveListener('name', named)
        PuloMessenger.DispatchEvent('tick')
        PuloMessenger.DispatchEvent('name', 'B')
        gone = tostring(PuloMessenger.HasEventListener('tick'))
    )")) << lua->LastError();
    EXPECT_EQ(Text("log"), "tA");
    EXPECT_EQ(Text("gone"), "false");
}

TEST_F(MessengerBinding, ScriptsAndCppShareEventsOfOneSignature) {
    int received = 0;
    PuloMessenger::AddListener<int>("score", MessengerHandler<int>([&](int v) { received += v; }));
    ASSERT_TRUE(Run(R"(
        PuloMessenger.DispatchEvent('score', 5)
        PuloMessenger.AddListener('score', System.Action_int(function(v) fromCpp = v end))
        local ok, e = pcall(PuloMessenger.DispatchEvent, 'score', 'five')
        wrongType = e
        local ok2, e2 = pcall(PuloMessenger.AddListener, 'score', function() end)
        wrongListener = e2
    )")) << lua->LastError();
    // The script's 5 and this 7 add up to 12 in the C++ listener. The Lua listener joined after
    // the 5 was sent, so fromCpp holds 7.
    PuloMessenger::DispatchEvent("score", 7);
    EXPECT_EQ(received, 12);
    EXPECT_EQ(lua->Globals().GetAs<int>("fromCpp"), 7);
    EXPECT_THAT(Text("wrongType"), HasSubstr("PuloMessenger.DispatchEvent: "));
    EXPECT_THAT(Text("wrongListener"), HasSubstr("PuloMessenger.AddListener: "));
}

TEST_F(MessengerBinding, ABehavioursOwnTableIsSeparateFromTheGlobalOne) {
    // Both tables use the event name 'hit'. The listener on the box hears 0.5 but not the global
    // 10, and the 4 arrives after RemoveAllListeners, so calls stays at 0.5.
    ASSERT_TRUE(Run(R"(
        local box = Engine.SceneObject.New('box'):AddComponent('PuloMessengerBehaviour')
        calls = 0
        box:AddListener('hit', System.Action_float(function(v) calls = calls + v end))
        box:DispatchEvent('hit', 0.5)
        PuloMessenger.DispatchEvent('hit', 10)
        local has, global = box:HasEventListener('hit'), PuloMessenger.HasEventListener('hit')
        box:RemoveAllListeners()
        box:DispatchEvent('hit', 4)
        seen = tostring(has) .. ' ' .. tostring(global) .. ' ' .. calls
    )")) << lua->LastError();
    EXPECT_EQ(Text("seen"), "true false 0.5");
}

}  // namespace
}  // namespace hub::test

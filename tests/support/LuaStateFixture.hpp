#pragma once

#include "engine/lua/LuaState.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <memory>
#include <string>

namespace hub::test {

// A player and a Lua state with what `open` registers; the state goes before the player.
class LuaStateFixture : public PlayerFixture {
protected:
    template <class Open>
    explicit LuaStateFixture(Open&& open) : lua(std::make_unique<engine::lua::LuaState>()) {
        open(*lua);
        lua->Start();
    }
    void TearDown() override {
        lua.reset();
        PlayerFixture::TearDown();
    }

    bool Run(const std::string& code) { return lua->DoString(code, "=test"); }

    std::unique_ptr<engine::lua::LuaState> lua;
};

}  // namespace hub::test

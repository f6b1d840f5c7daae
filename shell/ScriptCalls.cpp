/*
 * Keeps the two functions handed over by the script host in one static slot and forwards to them.
 * Until Set has run, or after it received empty functions, Collect does nothing and Call returns
 * nullopt.
 */
#include "shell/ScriptCalls.hpp"

#include <utility>

namespace hub {

namespace {

struct Registered {
    ScriptCalls::CollectFunction collect;
    ScriptCalls::CallFunction call;
};

Registered& Calls() {
    static Registered calls;
    return calls;
}

}  // namespace

void ScriptCalls::Set(CollectFunction collect, CallFunction call) {
    Calls() = Registered{std::move(collect), std::move(call)};
}

void ScriptCalls::Collect() {
    if (Calls().collect) Calls().collect();
}

ScriptCalls::Results ScriptCalls::Call(std::string_view funcName, std::span<const engine::Value> args) {
    if (!Calls().call) return std::nullopt;
    return Calls().call(funcName, args);
}

}  // namespace hub

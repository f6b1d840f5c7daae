#pragma once

#include "engine/native/Arg.hpp"
#include "engine/native/Ref.hpp"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine::native {

class Runtime;

// Shorthands over the current runtime. Each fails with a NativeError when no runtime is
// installed or the native side refuses the call.
Runtime& RequireRuntime();

// A new reference to a static object field of a class looked up by name.
ScopedRef GetStaticObject(std::string_view className, std::string_view field);
// The application's current activity, looked up anew on every call.
ScopedRef CurrentActivity();

// Calls by method name; the signature follows from the argument kinds and the result type.
void CallVoid(Ref object, std::string_view method, std::initializer_list<Arg> args = {});
bool CallBool(Ref object, std::string_view method, std::initializer_list<Arg> args = {});
std::int32_t CallInt(Ref object, std::string_view method, std::initializer_list<Arg> args = {});
float CallFloat(Ref object, std::string_view method, std::initializer_list<Arg> args = {});
// Null when the native method returned null.
std::optional<std::string> CallText(Ref object, std::string_view method, std::initializer_list<Arg> args = {});

}  // namespace engine::native

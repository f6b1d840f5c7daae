/*
 * Wraps the current runtime in typed helpers, so callers need neither a signature nor a runtime
 * pointer. The call helpers go through CallNamed, which finds the runtime, passes the wanted
 * result type and hands back a Result for the matching typed read.
 */
#include "engine/native/NativeCalls.hpp"

#include "engine/native/NativeError.hpp"
#include "engine/native/NativeNames.hpp"
#include "engine/native/Runtime.hpp"

#include <span>
#include <vector>

namespace engine::native {

namespace {

Result CallNamed(Ref object, std::string_view method, ResultType type, std::initializer_list<Arg> args) {
    // The copy gives the arguments contiguous storage that lives until Call returns.
    const std::vector<Arg> list(args);
    return RequireRuntime().Call(object, method, type, list);
}

}  // namespace

Runtime& RequireRuntime() {
    // Fetched on every call rather than cached, so a newly installed runtime is picked up at once.
    Runtime* runtime = Runtime::Current();
    if (!runtime) throw NativeError("no native runtime is installed");
    return *runtime;
}

ScopedRef GetStaticObject(std::string_view className, std::string_view field) {
    Runtime& runtime = RequireRuntime();
    return ScopedRef(runtime.GetStaticObjectField(runtime.FindClass(className), field));
}

ScopedRef CurrentActivity() { return GetStaticObject(PlayerActivityClass(), kCurrentActivityField); }

void CallVoid(Ref object, std::string_view method, std::initializer_list<Arg> args) {
    CallNamed(object, method, ResultType::None, args);
}

bool CallBool(Ref object, std::string_view method, std::initializer_list<Arg> args) {
    // The requested result type and the read have to stay paired, because the type also helps to
    // choose the method's signature.
    return CallNamed(object, method, ResultType::Bool, args).BoolValue();
}

std::int32_t CallInt(Ref object, std::string_view method, std::initializer_list<Arg> args) {
    return CallNamed(object, method, ResultType::Int, args).IntValue();
}

float CallFloat(Ref object, std::string_view method, std::initializer_list<Arg> args) {
    return CallNamed(object, method, ResultType::Float, args).FloatValue();
}

std::optional<std::string> CallText(Ref object, std::string_view method, std::initializer_list<Arg> args) {
    // The optional keeps a null result apart from an empty text.
    return CallNamed(object, method, ResultType::Text, args).TextValue();
}

}  // namespace engine::native

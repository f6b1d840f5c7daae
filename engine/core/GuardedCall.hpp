#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Component;

// The one "catch, log, go on" of the engine and the program: a step of one component, a frame
// hook or a callback that fails must not take the frame (or the caller) down with it.

// The message of the exception being handled; call it only inside a catch block. Never empty:
// an exception without a text, or anything that is not a standard exception, is named as such.
std::string CurrentExceptionMessage();

// "OnCreate of Box (LuaComponent)": the step, the component's object and its type (the
// registered type name, else the C++ class name).
std::string DescribeCall(std::string_view step, const Component& component);

// Logs one Exception line: description + " failed: " + message.
void LogFailedCall(std::string_view description, std::string_view message);

// Runs `call` and catches anything it throws. True when it returned; false, with the message
// of what it threw in `error`, when it threw.
template <class Call>
bool CatchAll(Call&& call, std::string& error) noexcept {
    try {
        std::forward<Call>(call)();
        return true;
    } catch (...) {
        error = CurrentExceptionMessage();
    }
    return false;
}

// Runs `call`; a failure is logged as "<description> failed: <message>" and the caller goes on.
template <class Call>
bool GuardedCall(std::string_view description, Call&& call) noexcept {
    std::string error;
    if (CatchAll(std::forward<Call>(call), error)) return true;
    LogFailedCall(description, error);
    return false;
}

// The same for a step of one component; the line names the object and the component's type.
template <class Call>
bool GuardedCall(std::string_view step, const Component& component, Call&& call) noexcept {
    std::string error;
    if (CatchAll(std::forward<Call>(call), error)) return true;
    LogFailedCall(DescribeCall(step, component), error);
    return false;
}

}  // namespace engine

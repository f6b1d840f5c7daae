/*
 * Turns a caught failure into log text: the message of the exception in flight, a description of
 * the component's step, and the Exception line that joins the two.
 */
#include "engine/core/GuardedCall.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeRegistry.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace engine {

namespace {

std::string ClassName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter; if it fails, the
    // mangled name is returned instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

std::string CurrentExceptionMessage() {
    try {
        // Rethrows the exception being handled so the clauses below can sort it by type; with none
        // being handled, this would end the program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        const std::string text = e.what();
        return text.empty() ? "an exception without a message (" + ClassName(typeid(e)) + ")" : text;
    } catch (...) {
        return "an unknown error (not a standard exception)";
    }
}

std::string DescribeCall(std::string_view step, const Component& component) {
    const TypeInfo* info = component.GetTypeInfo();
    const std::string type = info ? info->name : ClassName(typeid(component));
    // The component must already be attached, because GetSceneObject dereferences its owner.
    const std::string& object = component.GetSceneObject().Name();
    return std::string(step) + " of " + (object.empty() ? std::string("an unnamed object") : object) + " (" + type + ")";
}

void LogFailedCall(std::string_view description, std::string_view message) {
    Log::Exception(std::string(description) + " failed: " + std::string(message));
}

}  // namespace engine

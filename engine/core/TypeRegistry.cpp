/*
 * Holds the process-wide table of registered types and answers lookups by name, by C++ type and by
 * member. The first access creates the table and registers the core types, so no setup call is
 * needed before a lookup. One list owns the TypeInfo entries, while the two indexes and the base
 * links only point at them; Insert therefore overwrites an existing entry instead of replacing the
 * object. Member searches start at the type itself and follow the base links.
 */
#include "engine/core/TypeRegistry.hpp"

#include "engine/core/CoreTypes.hpp"
#include "engine/core/Log.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <unordered_map>

namespace engine {

namespace {

struct RegistryState {
    // Stable addresses: TypeInfo::base points into this container.
    std::vector<std::unique_ptr<TypeInfo>> types;
    // Lookups on every message and reflection call: indexes into `types`.
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::map<std::string, TypeInfo*, std::less<>> byName;
    bool coreTypesRegistered = false;
};

RegistryState& State() {
    // Created on the first call, so it is ready even for registrations made during static
    // initialization.
    static RegistryState state;
    // Set before registering: the core's registrations come back here.
    if (!state.coreTypesRegistered) {
        state.coreTypesRegistered = true;
        RegisterCoreTypes();
    }
    return state;
}

// Falls back to the raw name when it cannot be decoded.
std::string Demangled(const char* name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string text = status == 0 && readable ? readable : name;
    // __cxa_demangle allocates with malloc, so the buffer is released with free once the text is
    // copied; null is allowed.
    std::free(readable);
    return text;
}

}  // namespace

// The nearest type wins: a field of a derived type hides one of the same name in a base.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* type = this; type; type = type->base) {
        for (const auto& field : type->fields) {
            if (field.name == fieldName) return &field;
        }
    }
    return nullptr;
}

// Ignores the parameter count and returns the first method listed under the name in the nearest
// type that has one.
const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const TypeInfo* type = this; type; type = type->base) {
        for (const auto& method : type->methods) {
            if (method.name == methodName) return &method;
        }
    }
    return nullptr;
}

// A method with another parameter count does not hide one in a base. If a derived type has Hit
// with one parameter and its base has Hit with none, asking for 0 finds the base's.
const MethodInfo* TypeInfo::FindMethod(std::string_view methodName, std::size_t argumentCount) const {
    for (const TypeInfo* type = this; type; type = type->base) {
        for (const auto& method : type->methods) {
            if (method.name == methodName && method.argumentCount == argumentCount) return &method;
        }
    }
    return nullptr;
}

const EventInfo* TypeInfo::FindEvent(std::string_view eventName) const {
    for (const TypeInfo* type = this; type; type = type->base) {
        for (const auto& event : type->events) {
            if (event.name == eventName) return &event;
        }
    }
    return nullptr;
}

// True for the type's own name as well as for each registered base.
bool TypeInfo::IsA(std::string_view typeName) const {
    for (const TypeInfo* type = this; type; type = type->base) {
        if (type->name == typeName) return true;
    }
    return false;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    const auto& byName = State().byName;
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    const auto& byType = State().byType;
    const auto found = byType.find(type);
    return found == byType.end() ? nullptr : found->second;
}

// Entries come in the order their names were first registered; the pointers stay owned by the
// registry.
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> all;
    for (const auto& type : State().types) all.push_back(type.get());
    return all;
}

void TypeRegistry::ReportMissingBase(const std::string& name, const char* baseType) {
    Log::Error("TypeRegistry: " + name + " is not registered: its base " + Demangled(baseType) +
               " is not registered (register the base first)");
}

TypeInfo& TypeRegistry::Insert(TypeInfo info) {
    RegistryState& state = State();
    // Registering a name again replaces its entry in place, so bases pointing at it stay valid.
    if (const auto found = state.byName.find(info.name); found != state.byName.end()) {
        TypeInfo& existing = *found->second;
        // Two names may share one C++ type, so the type index is cleared only when it points at
        // this very entry.
        if (const auto typed = state.byType.find(existing.type); typed != state.byType.end() && typed->second == &existing) {
            state.byType.erase(typed);
        }
        // The name is unchanged, so byName needs no update; the C++ type may differ and is indexed
        // again below.
        existing = std::move(info);
        state.byType[existing.type] = &existing;
        return existing;
    }
    state.types.push_back(std::make_unique<TypeInfo>(std::move(info)));
    TypeInfo& added = *state.types.back();
    state.byName.emplace(added.name, &added);
    // emplace keeps an earlier entry for the same C++ type: registered as "A" and then as "B", the
    // type still resolves to "A". Re-registering "B" goes through the branch above, whose
    // assignment makes it resolve to "B".
    state.byType.emplace(added.type, &added);
    return added;
}

}  // namespace engine

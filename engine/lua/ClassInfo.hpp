#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine::lua {

struct Member;

// How a userdata holds its C++ object.
enum class Storage : std::uint8_t {
    Handle,  // an engine object by instance id; reads as destroyed once the object is gone
    Shared,  // a std::shared_ptr: the Lua proxy keeps the object alive, __gc releases it
    Value,   // a copy inside the userdata
    Enum,    // an enumeration value
};

// What the binding layer knows of one C++ type, process-wide. Filled by registration; the
// per-state metatables are found by the address of this record.
struct ClassInfo {
    explicit ClassInfo(std::type_index t) : type(t) {}
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    std::type_index type;
    std::string name;      // last segment, "LuaComponent"
    std::string fullName;  // with its module path, "Hostkit.LuaComponent"
    const ClassInfo* base = nullptr;
    void* (*toBase)(void*) = nullptr;           // pointer to this type -> pointer to the base type
    void (*destroyValue)(void*) = nullptr;      // runs the destructor of a value held in a userdata
    bool (*equals)(const void*, const void*) = nullptr;  // operator== when the type has one
    bool isObject = false;                      // derived from engine::Object
    bool isComponent = false;                   // derived from engine::Component: reflected too
    bool isEnum = false;
    std::vector<std::pair<std::string, std::int64_t>> enumNames;
    const Member* members = nullptr;      // the member table it was registered with
    std::string (*signature)() = nullptr; // delegates: the function type, for the reference

    bool IsA(const ClassInfo& other) const {
        for (const ClassInfo* c = this; c; c = c->base) {
            if (c == &other) return true;
        }
        return false;
    }
    const std::string& DisplayName() const { return fullName.empty() ? name : fullName; }
    std::string_view EnumName(std::int64_t value) const;
};

// Registered classes by C++ type, for pushing objects by their dynamic type.
void RememberClass(ClassInfo& info);
const ClassInfo* FindClass(std::type_index type);
std::vector<const ClassInfo*> RegisteredClasses();

}  // namespace engine::lua

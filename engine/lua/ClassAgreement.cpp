/*
 * Walks the registered Lua classes, looks up each component class in the type registry by its
 * type, and collects a text line for each mismatch found.
 */
#include "engine/lua/ClassAgreement.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "engine/lua/ClassInfo.hpp"

#include <algorithm>

namespace engine::lua {

namespace {

// The Lua base that reflection should also name: Component's own base (Object) is not a
// component type and has no reflection entry.
const ClassInfo* ComponentBase(const ClassInfo& cls) {
    return cls.base && cls.base->isComponent ? cls.base : nullptr;
}

std::string Describe(const TypeInfo* type) { return type ? type->name : "none"; }
std::string Describe(const ClassInfo* cls) { return cls ? cls->DisplayName() : "none"; }

void Compare(const ClassInfo& cls, std::vector<std::string>& into) {
    const TypeInfo* type = TypeRegistry::Find(cls.type);
    // Without an entry there is no name or base to compare, so the class gets this one line;
    // otherwise it can get two, for name and base.
    if (!type) {
        into.push_back("Lua class " + cls.DisplayName() + " has no reflection entry");
        return;
    }
    if (type->name != cls.name) {
        into.push_back("Lua class " + cls.DisplayName() + " is reflected as " + type->name);
    }
    const ClassInfo* luaBase = ComponentBase(cls);
    // Bases are compared by type, not name, so a renamed base does not also flag its derived
    // classes. With no component base in Lua, the entry must have none either.
    const bool sameBase = luaBase ? type->base && type->base->type == luaBase->type : type->base == nullptr;
    if (!sameBase) {
        into.push_back("Lua class " + cls.DisplayName() + " has the base " + Describe(luaBase) +
                       ", its reflection entry " + Describe(type->base));
    }
}

}  // namespace

std::vector<std::string> ReflectionDisagreements() {
    std::vector<std::string> lines;
    for (const ClassInfo* cls : RegisteredClasses()) {
        if (cls->isComponent) Compare(*cls, lines);
    }
    // Sorting keeps the result independent of the order in which classes are listed.
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace engine::lua

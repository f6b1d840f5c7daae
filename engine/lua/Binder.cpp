#include "engine/lua/Binder.hpp"

#include "engine/core/Log.hpp"
#include "engine/lua/LuaState.hpp"
#include "engine/lua/RegistryKeys.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <utility>

namespace engine::lua {

namespace detail {

namespace {

std::string JoinName(std::string_view module, std::string_view name) {
    if (module.empty()) return std::string(name);
    return std::string(module) + "." + std::string(name);
}

// Pushes the table at a dotted path from the globals, creating missing tables on the way.
void PushModule(lua_State* L, std::string_view path) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    while (start < path.size()) {
        const auto dot = path.find('.', start);
        const auto segment = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        lua_pushlstring(L, segment.data(), segment.size());
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, segment.data(), segment.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
}

// Pushes the table module.name, reusing a table already there (a nested module registered
// before its class).
void PushClassTable(lua_State* L, std::string_view module, std::string_view name, bool visible) {
    if (!visible) {
        lua_newtable(L);
        return;
    }
    PushModule(L, module);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        // A method of the enclosing class under this name is kept for the type to call.
        const bool displaced = lua_isfunction(L, -1);
        lua_newtable(L);
        if (displaced) {
            lua_getfield(L, LUA_REGISTRYINDEX, registry::kDisplaced);
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                lua_newtable(L);
                lua_pushvalue(L, -1);
                lua_setfield(L, LUA_REGISTRYINDEX, registry::kDisplaced);
            }
            lua_pushvalue(L, -2);
            lua_pushvalue(L, -4);
            lua_rawset(L, -3);
            lua_pop(L, 1);
        }
        lua_remove(L, -2);
        lua_pushlstring(L, name.data(), name.size());
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_remove(L, -2);
}

// __call of a nested type that shares its name with a method of the enclosing class: called
// with a Lua function first it makes the type's value (a delegate); otherwise it is the method,
// so obj:Name(...) and Class.Name(obj, ...) still call it. Upvalues: method, the type's own __call.
int TypeOrMethodCall(lua_State* L) {
    const bool construct = !lua_isnil(L, lua_upvalueindex(2)) && lua_type(L, 2) == LUA_TFUNCTION;
    if (construct) {
        lua_pushvalue(L, lua_upvalueindex(2));
        lua_insert(L, 1);  // (construct, type table, args...)
    } else {
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_replace(L, 1);  // (method, args...)
    }
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Makes the nested type table at typeTable also call the function at method.
void AttachMethod(lua_State* L, int typeTable, int method) {
    if (!lua_getmetatable(L, typeTable)) {
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setmetatable(L, typeTable);
    }
    const int meta = lua_gettop(L);
    lua_pushvalue(L, method);
    lua_getfield(L, meta, "__call");
    lua_pushcclosure(L, &TypeOrMethodCall, 2);
    lua_setfield(L, meta, "__call");
    lua_pushvalue(L, method);
    lua_setfield(L, meta, "__method");
    lua_pop(L, 1);
}

// After a type table got its metatable: joins it with a method it displaced, if any.
void JoinDisplacedMethod(lua_State* L, int typeTable) {
    lua_getfield(L, LUA_REGISTRYINDEX, registry::kDisplaced);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushvalue(L, typeTable);
    lua_rawget(L, -2);
    if (lua_isfunction(L, -1)) {
        AttachMethod(L, typeTable, lua_gettop(L));
        lua_pushvalue(L, typeTable);
        lua_pushnil(L);
        lua_rawset(L, -4);
    }
    lua_pop(L, 2);
}

// Copies every pair of the table at `from` into the table at `to` (absolute indexes); with
// functionsOnly, only function values (methods and static functions, not nested modules).
// A nested type table that also stands for a method of the same name (see AttachMethod).
bool IsTypeWithMethod(lua_State* L, int index) {
    if (!lua_istable(L, index) || !lua_getmetatable(L, index)) return false;
    lua_getfield(L, -1, "__method");
    const bool method = lua_isfunction(L, -1);
    lua_pop(L, 2);
    return method;
}

void CopyPairs(lua_State* L, int from, int to, bool functionsOnly) {
    lua_pushnil(L);
    while (lua_next(L, from) != 0) {
        if (!functionsOnly || lua_isfunction(L, -1) || IsTypeWithMethod(L, lua_gettop(L))) {
            lua_pushvalue(L, -2);
            lua_pushvalue(L, -2);
            lua_rawset(L, to);
        }
        lua_pop(L, 1);
    }
}

// The member that the key (index 2) names in the member table at that upvalue, or null.
const Member* LookUpMember(lua_State* L, int upvalue) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(upvalue));
    const Member* member = lua_islightuserdata(L, -1) ? static_cast<const Member*>(lua_touserdata(L, -1)) : nullptr;
    lua_pop(L, 1);
    return member;
}

// Whether the table at that upvalue has an entry for the key (index 2): instance getters are
// functions, static ones members.
bool HasEntry(lua_State* L, int upvalue) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(upvalue));
    const bool found = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return found;
}

// obj[key] = value. Upvalues: setters, getters, class name.
int InstanceNewIndex(lua_State* L) {
    if (const Member* setter = LookUpMember(L, 1)) {
        lua_settop(L, 3);
        return setter->set(L);
    }
    const bool readOnly = HasEntry(L, 2);
    const char* key = lua_tostring(L, 2);
    if (readOnly) {
        lua_pushfstring(L, "property '%s' of %s is read-only", key ? key : "?", lua_tostring(L, lua_upvalueindex(3)));
    } else {
        lua_pushfstring(L, "field or property '%s' does not exist in %s", key ? key : "?",
                        lua_tostring(L, lua_upvalueindex(3)));
    }
    return lua_error(L);
}

// Class[key]: static property getters, then the base class table. Upvalues: getters, base.
int ClassIndex(lua_State* L) {
    if (const Member* getter = LookUpMember(L, 1)) {
        lua_settop(L, 2);
        return getter->get(L);
    }
    if (lua_istable(L, lua_upvalueindex(2))) {
        lua_pushvalue(L, 2);
        lua_gettable(L, lua_upvalueindex(2));
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

// Class[key] = value: static setters; read-only statics refuse; other keys are the script's own.
// Upvalues: setters, getters, class name.
int ClassNewIndex(lua_State* L) {
    if (const Member* setter = LookUpMember(L, 1)) {
        lua_settop(L, 3);
        return setter->set(L);
    }
    if (HasEntry(L, 2)) {
        const char* key = lua_tostring(L, 2);
        lua_pushfstring(L, "property '%s' of %s is read-only", key ? key : "?", lua_tostring(L, lua_upvalueindex(3)));
        return lua_error(L);
    }
    lua_rawset(L, 1);
    return 0;
}

int EnumToInt(lua_State* L) {
    const BoxHeader* box = ToBox(L, 1);
    if (!box || box->storage != Storage::Enum) {
        lua_pushstring(L, "invalid arguments to method: ToInt");
        return lua_error(L);
    }
    lua_pushnumber(L, static_cast<lua_Number>(reinterpret_cast<const EnumBox*>(box)->value));
    return 1;
}

// The operand of an enum bit operation: a value of the same enum, or a whole number.
bool EnumOperand(lua_State* L, int index, const ClassInfo& cls, std::int64_t& out) {
    if (lua_type(L, index) == LUA_TNUMBER) {
        if (!IsWhole<std::int64_t>(lua_tonumber(L, index))) return false;
        out = static_cast<std::int64_t>(lua_tonumber(L, index));
        return true;
    }
    const BoxHeader* box = ToBox(L, index);
    if (!box || box->storage != Storage::Enum || box->cls != &cls) return false;
    out = reinterpret_cast<const EnumBox*>(box)->value;
    return true;
}

enum class BitOp { Or, And, Has };

// e:Or(f), e:And(f), e:Has(f): LuaJIT has no bitwise metamethods, so flag sets combine by method.
template <BitOp kOp>
int EnumBits(lua_State* L) {
    const BoxHeader* box = ToBox(L, 1);
    std::int64_t other = 0;
    if (!box || box->storage != Storage::Enum || lua_gettop(L) != 2 || !EnumOperand(L, 2, *box->cls, other)) {
        constexpr const char* names[] = {"Or", "And", "Has"};
        lua_pushfstring(L, "invalid arguments to method: %s.%s", box ? box->cls->DisplayName().c_str() : "enum",
                        names[static_cast<int>(kOp)]);
        return lua_error(L);
    }
    const std::int64_t value = reinterpret_cast<const EnumBox*>(box)->value;
    if constexpr (kOp == BitOp::Has) {
        lua_pushboolean(L, (value & other) == other ? 1 : 0);
    } else {
        PushEnum(L, *box->cls, kOp == BitOp::Or ? (value | other) : (value & other));
    }
    return 1;
}

// Upvalues: the enum's class record, its full name.
int EnumIntToEnum(lua_State* L) {
    const auto* info = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TNUMBER || !IsWhole<std::int64_t>(lua_tonumber(L, 1))) {
        lua_pushfstring(L, "invalid arguments to method: %s.IntToEnum", lua_tostring(L, lua_upvalueindex(2)));
        return lua_error(L);
    }
    PushEnum(L, *info, static_cast<std::int64_t>(lua_tonumber(L, 1)));
    return 1;
}

// Upvalue: the enum's full name.
int EnumNewIndex(lua_State* L) {
    lua_pushfstring(L, "the enum %s is read-only", lua_tostring(L, lua_upvalueindex(1)));
    return lua_error(L);
}

bool HasClassIn(lua_State* L, const ClassInfo& cls) {
    if (!PushMetatable(L, cls)) return false;
    lua_pop(L, 1);
    return true;
}

// A class's name for messages, also when it was never registered anywhere.
std::string NameOf(const ClassInfo& cls) {
    if (!cls.DisplayName().empty()) return cls.DisplayName();
    int status = 0;
    char* readable = abi::__cxa_demangle(cls.type.name(), nullptr, nullptr, &status);
    std::string text = status == 0 && readable ? readable : cls.type.name();
    std::free(readable);
    return text;
}

void SetShared(lua_State* L, int table, const char* field, const char* registryKey) {
    lua_getfield(L, LUA_REGISTRYINDEX, registryKey);
    lua_setfield(L, table, field);
}

void RememberClassTable(lua_State* L, const ClassInfo& info, int classTable) {
    lua_getfield(L, LUA_REGISTRYINDEX, registry::kClasses);
    lua_pushlstring(L, info.fullName.data(), info.fullName.size());
    lua_pushvalue(L, classTable);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    // What this state registered, for the reference listing.
    lua_getfield(L, LUA_REGISTRYINDEX, registry::kClassInfos);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, registry::kClassInfos);
    }
    lua_pushlstring(L, info.fullName.data(), info.fullName.size());
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(&info));
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// The records of a signature's further names, process-wide like ClassOf's: a value made by an
// alias carries its record, which counts as the signature's (IsA) wherever that is expected.
ClassInfo& DelegateAlias(const ClassInfo& signature, const std::string& fullName, std::string_view name) {
    static std::mutex mutex;
    static std::map<std::pair<std::type_index, std::string>, std::unique_ptr<ClassInfo>> aliases;
    const std::lock_guard lock(mutex);
    auto& slot = aliases[{signature.type, fullName}];
    if (!slot) {
        slot = std::make_unique<ClassInfo>(signature.type);
        slot->name = std::string(name);
        slot->fullName = fullName;
        slot->base = &signature;
        slot->destroyValue = signature.destroyValue;
        slot->equals = signature.equals;
    }
    slot->signature = signature.signature;
    return *slot;
}

}  // namespace

void PushInvalidArguments(lua_State* L, const char* prefix, const char* name) {
    lua_pushfstring(L, "%s%s", prefix, name ? name : "?");
}

void PushCallFailure(lua_State* L, const char* name, const char* what) {
    lua_pushfstring(L, "%s: %s", name ? name : "?", what ? what : "error");
}

void PushInvalidValue(lua_State* L, const std::string& className, const char* key) {
    lua_pushfstring(L, "invalid value for field: %s.%s", className.c_str(), key ? key : "?");
}

const char* UpvalueName(lua_State* L) { return lua_tostring(L, lua_upvalueindex(1)); }

bool RegisterClassImpl(LuaState& lua, ClassInfo& info, std::string_view module, std::string_view name,
                       const Member* members, bool visible) {
    lua_State* L = lua.L();
    if (!L) return false;
    const std::string fullName = visible ? JoinName(module, name) : std::string(name);
    if (info.base && !HasClassIn(L, *info.base)) {
        engine::Log::Error("Lua class " + fullName + " is not registered: its base class " + NameOf(*info.base) +
                           " is not registered in this state (register the base first)");
        return false;
    }
    StackGuard guard(L);
    const int top = lua_gettop(L);
    info.name = std::string(name);
    info.fullName = fullName;
    info.members = members;
    RememberClass(info);

    PushClassTable(L, module, name, visible);
    const int classTable = lua_gettop(L);
    lua_newtable(L);
    const int getters = lua_gettop(L);
    lua_newtable(L);
    const int setters = lua_gettop(L);
    lua_newtable(L);
    const int staticGetters = lua_gettop(L);
    lua_newtable(L);
    const int staticSetters = lua_gettop(L);

    // Inherit: copy the base's methods and properties, so lookups take one step.
    int baseClassTable = 0;
    if (info.base) {
        if (PushMetatable(L, *info.base)) {
            const int baseMeta = lua_gettop(L);
            lua_getfield(L, baseMeta, "__getters");
            CopyPairs(L, lua_gettop(L), getters, false);
            lua_pop(L, 1);
            lua_getfield(L, baseMeta, "__setters");
            CopyPairs(L, lua_gettop(L), setters, false);
            lua_pop(L, 1);
            lua_getfield(L, baseMeta, "__class");
            CopyPairs(L, lua_gettop(L), classTable, true);
            lua_remove(L, baseMeta);
            baseClassTable = lua_gettop(L);
        }
    }

    bool customToString = false;
    for (const Member* m = members; m && m->kind != MemberKind::End; ++m) {
        switch (m->kind) {
            case MemberKind::Method: {
                const std::string full = info.fullName + "." + m->name;
                lua_pushlstring(L, full.data(), full.size());
                lua_pushcclosure(L, m->call, 1);
                lua_pushstring(L, m->name);
                lua_rawget(L, classTable);
                if (lua_istable(L, -1)) {  // a nested type of the same name keeps the name
                    AttachMethod(L, lua_gettop(L), lua_gettop(L) - 1);
                    lua_pop(L, 2);
                } else {
                    lua_pop(L, 1);
                    lua_pushstring(L, m->name);
                    lua_insert(L, -2);
                    lua_rawset(L, classTable);
                }
                break;
            }
            case MemberKind::Property:
            case MemberKind::StaticProperty: {
                const bool isStatic = m->kind == MemberKind::StaticProperty;
                lua_pushstring(L, m->name);
                if (m->get && !isStatic) {
                    lua_pushcfunction(L, m->get);  // called by the instances' __index as get(object, key)
                } else if (m->get) {
                    lua_pushlightuserdata(L, const_cast<Member*>(m));
                } else {
                    lua_pushnil(L);
                }
                lua_rawset(L, isStatic ? staticGetters : getters);
                lua_pushstring(L, m->name);
                if (m->set) {
                    lua_pushlightuserdata(L, const_cast<Member*>(m));
                } else {
                    lua_pushnil(L);
                }
                lua_rawset(L, isStatic ? staticSetters : setters);
                break;
            }
            case MemberKind::ToString: customToString = true; break;
            case MemberKind::End: break;
        }
    }

    // The instances' metatable.
    lua_newtable(L);
    const int meta = lua_gettop(L);
    // Without properties the class table itself is the __index: the fastest lookup there is.
    lua_pushnil(L);
    const bool hasGetters = lua_next(L, getters) != 0;
    if (hasGetters) lua_pop(L, 2);
    if (hasGetters) {
        lua_getfield(L, LUA_REGISTRYINDEX, registry::kIndexer);
        lua_pushvalue(L, classTable);
        lua_pushvalue(L, getters);
        lua_call(L, 2, 1);
    } else {
        lua_pushvalue(L, classTable);
    }
    lua_setfield(L, meta, "__index");
    lua_pushvalue(L, setters);
    lua_pushvalue(L, getters);
    lua_pushlstring(L, info.fullName.data(), info.fullName.size());
    lua_pushcclosure(L, &InstanceNewIndex, 3);
    lua_setfield(L, meta, "__newindex");
    SetShared(L, meta, "__eq", registry::kEq);
    SetShared(L, meta, "__gc", registry::kGc);
    SetShared(L, meta, "__tostring", registry::kToString);
    if (customToString) {
        for (const Member* m = members; m->kind != MemberKind::End; ++m) {
            if (m->kind != MemberKind::ToString) continue;
            const std::string full = info.fullName + ".__tostring";
            lua_pushlstring(L, full.data(), full.size());
            lua_pushcclosure(L, m->call, 1);
            lua_setfield(L, meta, "__tostring");
        }
    }
    lua_pushvalue(L, getters);
    lua_setfield(L, meta, "__getters");
    lua_pushvalue(L, setters);
    lua_setfield(L, meta, "__setters");
    lua_pushvalue(L, classTable);
    lua_setfield(L, meta, "__class");
    lua_pushlightuserdata(L, &info);
    lua_pushvalue(L, meta);
    lua_rawset(L, LUA_REGISTRYINDEX);

    // The class table's own metatable: static properties and the base's statics.
    lua_newtable(L);
    const int classMeta = lua_gettop(L);
    lua_pushvalue(L, staticGetters);
    if (baseClassTable) {
        lua_pushvalue(L, baseClassTable);
    } else {
        lua_pushnil(L);
    }
    lua_pushcclosure(L, &ClassIndex, 2);
    lua_setfield(L, classMeta, "__index");
    lua_pushvalue(L, staticSetters);
    lua_pushvalue(L, staticGetters);
    lua_pushlstring(L, info.fullName.data(), info.fullName.size());
    lua_pushcclosure(L, &ClassNewIndex, 3);
    lua_setfield(L, classMeta, "__newindex");
    lua_setmetatable(L, classTable);
    JoinDisplacedMethod(L, classTable);

    if (visible) RememberClassTable(L, info, classTable);
    lua_settop(L, top);
    return true;
}

bool RegisterEnumImpl(LuaState& lua, ClassInfo& info, std::string_view module, std::string_view name,
                      const EnumValue* values) {
    lua_State* L = lua.L();
    if (!L) return false;
    StackGuard guard(L);
    const int top = lua_gettop(L);
    info.name = std::string(name);
    info.fullName = JoinName(module, name);
    info.enumNames.clear();
    for (const EnumValue* v = values; v && v->name; ++v) info.enumNames.emplace_back(v->name, v->value);
    RememberClass(info);

    // Values' metatable first: the value table below holds enum userdata.
    lua_newtable(L);
    const int meta = lua_gettop(L);
    lua_newtable(L);
    lua_pushcfunction(L, &EnumToInt);
    lua_setfield(L, -2, "ToInt");
    lua_pushcfunction(L, &EnumBits<BitOp::Or>);
    lua_setfield(L, -2, "Or");
    lua_pushcfunction(L, &EnumBits<BitOp::And>);
    lua_setfield(L, -2, "And");
    lua_pushcfunction(L, &EnumBits<BitOp::Has>);
    lua_setfield(L, -2, "Has");
    lua_setfield(L, meta, "__index");
    lua_newtable(L);  // the interned values, released when nothing else holds them
    lua_newtable(L);
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_setfield(L, meta, "__values");
    SetShared(L, meta, "__eq", registry::kEq);
    SetShared(L, meta, "__tostring", registry::kToString);
    lua_pushlightuserdata(L, &info);
    lua_pushvalue(L, meta);
    lua_rawset(L, LUA_REGISTRYINDEX);

    PushClassTable(L, module, name, true);
    const int classTable = lua_gettop(L);
    lua_pushlightuserdata(L, &info);
    lua_pushlstring(L, info.fullName.data(), info.fullName.size());
    lua_pushcclosure(L, &EnumIntToEnum, 2);
    lua_setfield(L, classTable, "IntToEnum");

    lua_newtable(L);
    const int named = lua_gettop(L);
    for (const auto& [valueName, value] : info.enumNames) {
        PushEnum(L, info, value);
        lua_setfield(L, named, valueName.c_str());
    }
    lua_newtable(L);
    lua_pushvalue(L, named);
    lua_setfield(L, -2, "__index");
    lua_pushlstring(L, info.fullName.data(), info.fullName.size());
    lua_pushcclosure(L, &EnumNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, classTable);
    JoinDisplacedMethod(L, classTable);

    RememberClassTable(L, info, classTable);
    lua_settop(L, top);
    return true;
}

bool RegisterDelegateImpl(LuaState& lua, ClassInfo& signature, std::string_view module, std::string_view name,
                          lua_CFunction construct, lua_CFunction call, bool alias) {
    lua_State* L = lua.L();
    if (!L) return false;
    StackGuard guard(L);
    const int top = lua_gettop(L);
    const std::string fullName = JoinName(module, name);
    ClassInfo* info = &signature;
    if (fullName != signature.fullName && (alias || !signature.fullName.empty())) {
        info = &DelegateAlias(signature, fullName, name);
    } else {
        signature.name = std::string(name);
        signature.fullName = fullName;
        RememberClass(signature);
    }
    EnsureDelegateMetatable(L, *info, call);
    PushClassTable(L, module, name, true);
    const int classTable = lua_gettop(L);
    lua_newtable(L);
    lua_pushlightuserdata(L, info);
    lua_pushcclosure(L, construct, 1);
    lua_setfield(L, -2, "__call");
    lua_setmetatable(L, classTable);
    JoinDisplacedMethod(L, classTable);
    RememberClassTable(L, *info, classTable);
    lua_settop(L, top);
    return true;
}

}  // namespace detail

}  // namespace engine::lua

/*
 * Carries C++ objects, values and enums into Lua as userdata boxes and back. A box starts with a
 * header that names its storage kind and class record; the address of that record is also the
 * registry key of the class's metatable, so one record can serve several states. Pushing an object
 * first looks for a live box in a weak cache, which keeps one identity per object in Lua, and
 * creates one when there is none. The shared metamethods for equality, text and collection switch
 * on the storage kind. InstallRuntime has to run on a state before anything is pushed, because the
 * pushes index the caches it creates.
 */
#include "engine/lua/Runtime.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/lua/RegistryKeys.hpp"

#include <cstdio>
#include <unordered_map>

namespace engine::lua {

namespace {

// Built on first use, so classes can be remembered during static initialisation in whatever order
// the files run. The map is shared by the whole process and does not own the records.
std::unordered_map<std::type_index, ClassInfo*>& Classes() {
    static std::unordered_map<std::type_index, ClassInfo*> classes;
    return classes;
}

// A remembered class may still be unknown to this particular state; the metatable in its registry
// decides. The stack is left as it was.
bool HasMetatable(lua_State* L, const ClassInfo& cls) {
    if (!PushMetatable(L, cls)) return false;
    lua_pop(L, 1);
    return true;
}

// The most derived class of the object that this state knows.
const ClassInfo* ClassForObject(lua_State* L, engine::Object& object, const ClassInfo& staticClass) {
    // Goes from the most to the least specific answer: the exact C++ type, then the reflected
    // bases of a component, then the static class and its bases, then the root object class. Each
    // candidate needs a metatable in this state, otherwise the box would have no methods.
    if (const ClassInfo* exact = FindClass(typeid(object)); exact && HasMetatable(L, *exact)) return exact;
    if (auto* component = dynamic_cast<engine::Component*>(&object)) {
        for (const engine::TypeInfo* type = component->GetTypeInfo(); type; type = type->base) {
            if (const ClassInfo* known = FindClass(type->type); known && HasMetatable(L, *known)) return known;
        }
    }
    for (const ClassInfo* c = &staticClass; c; c = c->base) {
        if (HasMetatable(L, *c)) return c;
    }
    const ClassInfo& root = ClassOf<engine::Object>();
    return HasMetatable(L, root) ? &root : nullptr;
}

// A metatable for a value class that was never registered: it still releases its values.
void CreateFallbackMetatable(lua_State* L, const ClassInfo& cls) {
    // Leaves the new metatable on the stack as well as in the registry, so a caller that only
    // wants it registered has to pop it.
    lua_newtable(L);
    lua_pushcfunction(L, &detail::BoxGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, &detail::BoxToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(&cls));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Replaces the class of a cached proxy with a more derived one.
void Upgrade(lua_State* L, BoxHeader* box, const ClassInfo& cls) {
    // Expects the box's userdata on top of the stack. The class only moves towards a derived one:
    // a box known as a base becomes the derived class, while a push through the base leaves a
    // derived box alone.
    if (box->cls == &cls || !cls.IsA(*box->cls)) return;
    box->cls = &cls;
    if (PushMetatable(L, cls)) lua_setmetatable(L, -2);
}

}  // namespace

// When two names share a value, the first in the list wins; a value without a name gives an empty
// view.
std::string_view ClassInfo::EnumName(std::int64_t value) const {
    for (const auto& [n, v] : enumNames) {
        if (v == value) return n;
    }
    return {};
}

// The record is kept by pointer and must outlive its use here. A second record for the same type
// replaces the first.
void RememberClass(ClassInfo& info) { Classes()[info.type] = &info; }

std::vector<const ClassInfo*> RegisteredClasses() {
    std::vector<const ClassInfo*> all;
    for (const auto& [type, info] : Classes()) all.push_back(info);
    return all;
}

const ClassInfo* FindClass(std::type_index type) {
    auto& classes = Classes();
    auto it = classes.find(type);
    return it == classes.end() ? nullptr : it->second;
}

// Pushes the metatable only when it returns true; on false the stack is unchanged and the caller
// has nothing to pop.
bool PushMetatable(lua_State* L, const ClassInfo& cls) {
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(&cls));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

void PushObject(lua_State* L, engine::Object* object, const ClassInfo& staticClass) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    const ClassInfo* cls = ClassForObject(L, *object, staticClass);
    if (!cls) {
        lua_pushnil(L);
        return;
    }
    // The box stores the id and not a pointer, so it neither owns the object nor dangles after its
    // destruction; each use looks the object up again.
    const auto id = static_cast<lua_Number>(object->GetInstanceId());
    lua_getfield(L, LUA_REGISTRYINDEX, registry::kHandles);
    lua_pushnumber(L, id);
    lua_rawget(L, -2);
    // Reusing the live box makes the same object the same table key and keeps raw equality true in
    // scripts.
    if (BoxHeader* cached = ToBox(L, -1); cached && cached->storage == Storage::Handle) {
        Upgrade(L, cached, *cls);
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    auto* box = new (lua_newuserdata(L, sizeof(HandleBox))) HandleBox{};
    box->header.storage = Storage::Handle;
    box->header.cls = cls;
    box->id = object->GetInstanceId();
    PushMetatable(L, *cls);
    lua_setmetatable(L, -2);
    // The stack is now cache, box, id, box, so -4 is the cache. Removing the cache afterwards
    // leaves just the box.
    lua_pushnumber(L, id);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

void PushShared(lua_State* L, std::shared_ptr<void> object, const ClassInfo& cls) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    // Without a metatable there would be no __gc, and the shared_ptr in the box would never be
    // released.
    if (!HasMetatable(L, cls)) {
        CreateFallbackMetatable(L, cls);
        lua_pop(L, 1);
    }
    lua_getfield(L, LUA_REGISTRYINDEX, registry::kShared);
    lua_pushlightuserdata(L, object.get());
    lua_rawget(L, -2);
    // An address alone does not identify an object, since a struct and its first member share one.
    // A cached box is reused only when one class derives from the other; otherwise a new box takes
    // over the cache entry.
    if (BoxHeader* cached = ToBox(L, -1);
        cached && cached->storage == Storage::Shared && (cached->cls->IsA(cls) || cls.IsA(*cached->cls))) {
        Upgrade(L, cached, cls);
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    // Read before the move below, which leaves the pointer empty.
    void* address = object.get();
    auto* box = new (lua_newuserdata(L, sizeof(SharedBox))) SharedBox{};
    box->header.storage = Storage::Shared;
    box->header.cls = &cls;
    box->object = std::move(object);
    PushMetatable(L, cls);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, address);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

void PushEnum(lua_State* L, const ClassInfo& cls, std::int64_t value) {
    // An enum this state does not know degrades to its plain number.
    if (!HasMetatable(L, cls)) {
        lua_pushnumber(L, static_cast<lua_Number>(value));
        return;
    }
    // One userdata per class and value while it is referenced anywhere, so that a value read
    // from C++ finds the table entry a script stored under the same value.
    PushMetatable(L, cls);
    // This slot is the metatable now and is overwritten by the result at the end, so the function
    // leaves exactly one value on every path.
    const int meta = lua_gettop(L);
    lua_getfield(L, meta, "__values");
    // Zero stands for a metatable without a value cache, which no valid stack index can be; each
    // push then makes a new box.
    const int values = lua_istable(L, -1) ? lua_gettop(L) : 0;
    if (values) {
        lua_pushnumber(L, static_cast<lua_Number>(value));
        lua_rawget(L, values);
        if (ToBox(L, -1)) {
            lua_replace(L, meta);
            lua_settop(L, meta);
            return;
        }
        lua_pop(L, 1);
    }
    auto* box = new (lua_newuserdata(L, sizeof(EnumBox))) EnumBox{};
    box->header.storage = Storage::Enum;
    box->header.cls = &cls;
    box->value = value;
    lua_pushvalue(L, meta);
    lua_setmetatable(L, -2);
    if (values) {
        lua_pushnumber(L, static_cast<lua_Number>(value));
        lua_pushvalue(L, -2);
        lua_rawset(L, values);
    }
    lua_replace(L, meta);
    lua_settop(L, meta);
}

// Returns raw storage in a box whose metatable is already set. The caller has to construct the
// value there before the box can be collected, because __gc runs the class's destroyValue on it.
void* NewValueBox(lua_State* L, const ClassInfo& cls, std::size_t size) {
    auto* box = new (lua_newuserdata(L, kValueOffset + size)) BoxHeader{};
    box->storage = Storage::Value;
    box->cls = &cls;
    if (!PushMetatable(L, cls)) CreateFallbackMetatable(L, cls);
    lua_setmetatable(L, -2);
    return ValueStorage(box);
}

// Applies each class's toBase step in turn: from C over B to A it converts C to B, then B to A. A
// class without a step keeps the address. Null means the target is not among the bases. Meant for
// shared and value boxes, as a handle holds no pointer.
void* UpcastBoxPointer(BoxHeader* box, const ClassInfo& target) {
    void* p = box->storage == Storage::Shared ? reinterpret_cast<SharedBox*>(box)->object.get() : ValueStorage(box);
    const ClassInfo* c = box->cls;
    while (c && c != &target) {
        if (c->toBase) p = c->toBase(p);
        c = c->base;
    }
    return c ? p : nullptr;
}

engine::Object* ResolveHandle(BoxHeader* box) {
    if (!box || box->storage != Storage::Handle) return nullptr;
    return engine::ObjectRegistry::Find(reinterpret_cast<HandleBox*>(box)->id);
}

void PushDestroyedMessage(lua_State* L, int index) {
    if (const BoxHeader* box = ToBox(L, index)) {
        lua_pushfstring(L, "Attempt to use destroyed %s.", box->cls->name.c_str());
    } else {
        lua_pushstring(L, "Attempt to use destroyed object.");
    }
}

namespace detail {

bool ReadMapText(lua_State* L, int index, std::string& out) {
    switch (lua_type(L, index)) {
        case LUA_TSTRING:
        case LUA_TNUMBER: {
            // Works on a copy, because lua_tolstring turns a number into a string in place, and
            // changing a key that way would break a lua_next traversal.
            lua_pushvalue(L, index);
            std::size_t n = 0;
            const char* s = lua_tolstring(L, -1, &n);
            out.assign(s, n);
            lua_pop(L, 1);
            return true;
        }
        case LUA_TBOOLEAN: out = lua_toboolean(L, index) ? "true" : "false"; return true;
        default: return false;
    }
}

bool IsTextMapTable(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TTABLE) return false;
    // Makes a negative index absolute, since the pushes below shift relative ones: with a top of
    // 5, -1 becomes 5.
    const int table = index > 0 ? index : lua_gettop(L) + index + 1;
    // An empty table passes, as no entry contradicts it.
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        const int keyType = lua_type(L, -2);
        const int valueType = lua_type(L, -1);
        // The value goes and the key stays, because lua_next needs it to continue. Stopping early
        // has to pop that key too.
        lua_pop(L, 1);
        const bool keyOk = keyType == LUA_TSTRING || keyType == LUA_TNUMBER;
        const bool valueOk = valueType == LUA_TSTRING || valueType == LUA_TNUMBER || valueType == LUA_TBOOLEAN;
        if (!keyOk || !valueOk) {
            lua_pop(L, 1);
            return false;
        }
    }
    return true;
}

}  // namespace detail

bool Arg<engine::Value>::To(lua_State* L, int i, Stored& out) {
    switch (lua_type(L, i)) {
        case LUA_TBOOLEAN: out = engine::Value(lua_toboolean(L, i) != 0); break;
        case LUA_TNUMBER: {
            const double d = lua_tonumber(L, i);
            // Whole numbers become integers, so 3.0 arrives as 3 and 2.5 stays a double. The range
            // check comes before the cast, which is undefined for a double that does not fit; NaN
            // fails the first comparison and stays a double.
            if (std::floor(d) == d && FitsIntegral<std::int64_t>(d)) {
                out = engine::Value(static_cast<std::int64_t>(d));
            } else {
                out = engine::Value(d);
            }
            break;
        }
        case LUA_TSTRING: {
            std::size_t n = 0;
            const char* s = lua_tolstring(L, i, &n);
            out = engine::Value(std::string(s, n));
            break;
        }
        case LUA_TUSERDATA:
            out = engine::Value(engine::ObjectRef{reinterpret_cast<HandleBox*>(ToBox(L, i))->id});
            break;
        // Nil and types without a counterpart, such as tables and functions, become an empty value
        // and are not reported as a failure.
        default: out = engine::Value(); break;
    }
    return true;
}

int Pusher<engine::Value>::Push(lua_State* L, const engine::Value& v) {
    switch (v.Type()) {
        case engine::ValueType::Nil: lua_pushnil(L); break;
        case engine::ValueType::Bool: lua_pushboolean(L, *v.AsBool() ? 1 : 0); break;
        case engine::ValueType::Int: lua_pushnumber(L, static_cast<lua_Number>(*v.AsInt())); break;
        case engine::ValueType::Float: lua_pushnumber(L, *v.AsFloat()); break;
        case engine::ValueType::String: {
            const auto text = *v.AsString();
            lua_pushlstring(L, text.data(), text.size());
            break;
        }
        case engine::ValueType::Object:
            // A destroyed object is not found and becomes nil. Passing the root class loses
            // nothing, because PushObject looks for the most derived known class itself.
            PushObject(L, engine::ObjectRegistry::Find(v.AsObject()->id), ClassOf<engine::Object>());
            break;
        case engine::ValueType::ObjectList: {
            // An array of the objects, 1-based; a dead reference is nil in its place.
            const auto refs = *v.AsObjectList();
            lua_createtable(L, static_cast<int>(refs.size()), 0);
            for (std::size_t i = 0; i < refs.size(); ++i) {
                PushObject(L, engine::ObjectRegistry::Find(refs[i].id), ClassOf<engine::Object>());
                lua_rawseti(L, -2, static_cast<int>(i + 1));
            }
            break;
        }
    }
    return 1;
}

void LogDeadDelegate() {
    engine::Log::Warning("A Lua function was called after its Lua state was closed; the call is skipped.");
}

// Can be called before every push of a delegate: the first call per state and class builds the
// metatable, later ones find it. The stack is left unchanged.
bool EnsureDelegateMetatable(lua_State* L, const ClassInfo& cls, lua_CFunction call) {
    if (HasMetatable(L, cls)) return true;
    lua_newtable(L);
    lua_pushcfunction(L, &detail::BoxGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, &detail::BoxToString);
    lua_setfield(L, -2, "__tostring");
    // The shared function is used because Lua 5.1 compares two userdata through __eq only if both
    // metatables hold the same one.
    lua_getfield(L, LUA_REGISTRYINDEX, registry::kEq);
    lua_setfield(L, -2, "__eq");
    lua_pushcfunction(L, call);
    lua_setfield(L, -2, "__call");
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(&cls));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    return true;
}

namespace detail {

int BoxEq(lua_State* L) {
    const BoxHeader* a = ToBox(L, 1);
    const BoxHeader* b = ToBox(L, 2);
    bool equal = false;
    if (a && b && a->storage == b->storage) {
        switch (a->storage) {
            case Storage::Handle:
                equal = reinterpret_cast<const HandleBox*>(a)->id == reinterpret_cast<const HandleBox*>(b)->id;
                break;
            case Storage::Shared:
                equal = reinterpret_cast<const SharedBox*>(a)->object == reinterpret_cast<const SharedBox*>(b)->object;
                break;
            case Storage::Value:
                // Values are compared by content only within one class that supplies a comparison;
                // without it, a box equals just itself.
                if (a->cls == b->cls && a->cls->equals) {
                    equal = a->cls->equals(ValueStorage(const_cast<BoxHeader*>(a)), ValueStorage(const_cast<BoxHeader*>(b)));
                } else {
                    equal = a == b;
                }
                break;
            case Storage::Enum:
                equal = a->cls == b->cls &&
                        reinterpret_cast<const EnumBox*>(a)->value == reinterpret_cast<const EnumBox*>(b)->value;
                break;
        }
    }
    lua_pushboolean(L, equal ? 1 : 0);
    return 1;
}

int BoxToString(lua_State* L) {
    BoxHeader* box = ToBox(L, 1);
    if (!box) {
        lua_pushstring(L, "userdata");
        return 1;
    }
    const std::string& cls = box->cls->name.empty() ? std::string("object") : box->cls->name;
    switch (box->storage) {
        case Storage::Handle:
            if (engine::Object* object = ResolveHandle(box)) {
                lua_pushfstring(L, "%s (%s)", object->Name().c_str(), cls.c_str());
            } else {
                lua_pushfstring(L, "%s (destroyed)", cls.c_str());
            }
            break;
        case Storage::Shared:
            lua_pushfstring(L, "%s: %p", cls.c_str(), reinterpret_cast<SharedBox*>(box)->object.get());
            break;
        case Storage::Value: lua_pushstring(L, cls.c_str()); break;
        case Storage::Enum: {
            const auto value = reinterpret_cast<EnumBox*>(box)->value;
            const auto name = box->cls->EnumName(value);
            // A value without a name shows its class and number, so 7 in an enum Color prints as
            // Color(7).
            if (name.empty()) {
                lua_pushfstring(L, "%s(%d)", cls.c_str(), static_cast<int>(value));
            } else {
                lua_pushlstring(L, name.data(), name.size());
            }
            break;
        }
    }
    return 1;
}

int BoxGc(lua_State* L) {
    BoxHeader* box = ToBox(L, 1);
    if (!box) return 0;
    // Handle and enum boxes hold plain data and need no cleanup. Shared boxes give up their
    // reference, and values run their destructor if the class has one.
    if (box->storage == Storage::Shared) {
        reinterpret_cast<SharedBox*>(box)->~SharedBox();
    } else if (box->storage == Storage::Value && box->cls->destroyValue) {
        box->cls->destroyValue(ValueStorage(box));
    }
    box->magic = 0;  // gone: later lookups see a foreign userdata
    return 0;
}

// obj[key] for every bound class: methods of the class table, then property getters, else nil.
// A Lua function rather than a C one, so that LuaJIT compiles the lookup into the caller's trace.
constexpr const char* kIndexer = R"lua(
local methods, getters = ...
local rawget = rawget
return function(object, key)
    local method = rawget(methods, key)
    if method ~= nil then return method end
    local get = rawget(getters, key)
    if get ~= nil then return get(object, key) end
    -- Static members and the bases' statics, through the class table's own lookup.
    return methods[key]
end
)lua";

void InstallRuntime(lua_State* L) {
    // Stores the compiled chunk without running it. Calling it with a class's methods and getters
    // returns the lookup function for that class.
    luaL_loadbuffer(L, kIndexer, std::char_traits<char>::length(kIndexer), "=binding-index");
    lua_setfield(L, LUA_REGISTRYINDEX, registry::kIndexer);
    // Weak values let a box be collected once scripts drop it; a strong cache would keep shared
    // objects alive until the state closes.
    for (const char* cache : {registry::kHandles, registry::kShared}) {
        lua_newtable(L);
        lua_newtable(L);
        lua_pushstring(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_setfield(L, LUA_REGISTRYINDEX, cache);
    }
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, registry::kClasses);
    lua_pushcfunction(L, &BoxEq);
    lua_setfield(L, LUA_REGISTRYINDEX, registry::kEq);
    lua_pushcfunction(L, &BoxToString);
    lua_setfield(L, LUA_REGISTRYINDEX, registry::kToString);
    lua_pushcfunction(L, &BoxGc);
    lua_setfield(L, LUA_REGISTRYINDEX, registry::kGc);
}

}  // namespace detail

}  // namespace engine::lua

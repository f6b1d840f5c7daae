/*
 * Keeps Lua values alive from C++ through slots in the Lua registry, and calls functions and reads
 * tables through them. Each reference shares ownership of the state's core, so it can still ask
 * whether the state is open after the LuaState object has gone. Work is done on the main thread's
 * stack, and apart from Push and PushField, which leave their value there, the methods put it back
 * as they found it. Calls and lookups that may raise a Lua error go through ProtectedCall.
 */
#include "engine/lua/LuaRef.hpp"

#include "engine/lua/ProtectedCall.hpp"

#include <cmath>

namespace engine::lua {

namespace {

// luaL_ref answers LUA_REFNIL for nil, and LUA_NOREF marks an empty reference; neither stands for
// a slot that could be read or released.
bool Referenced(int ref) { return ref != LUA_NOREF && ref != LUA_REFNIL; }

// t[k] with metamethods, for a table at -2 and a key at -1; leaves the value in their place.
// Lookups that run a metamethod are protected: a failing __index is logged and reads as nil.
int GetFieldProtected(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

}  // namespace

LuaRef::LuaRef(const LuaRef& other) : core_(other.core_) {
    // The copy gets a slot of its own, so either reference can be released without touching the
    // other. With no L left it shares the core but holds no slot.
    if (core_ && core_->L && Referenced(other.ref_)) {
        lua_rawgeti(core_->L, LUA_REGISTRYINDEX, other.ref_);
        ref_ = luaL_ref(core_->L, LUA_REGISTRYINDEX);
    }
}

LuaRef& LuaRef::operator=(const LuaRef& other) {
    if (this != &other) {
        LuaRef copy(other);
        *this = std::move(copy);
    }
    return *this;
}

LuaRef::LuaRef(LuaRef&& other) noexcept : core_(std::move(other.core_)), ref_(std::exchange(other.ref_, LUA_NOREF)) {}

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept {
    if (this != &other) {
        // The old slot has to be released through the old core, so this comes before both members
        // are overwritten.
        Reset();
        core_ = std::move(other.core_);
        ref_ = std::exchange(other.ref_, LUA_NOREF);
    }
    return *this;
}

LuaRef::~LuaRef() { Reset(); }

void LuaRef::Reset() {
    // This asks for L but not for the open flag, so a slot is still given back when IsValid()
    // already says no.
    if (core_ && core_->L && Referenced(ref_)) luaL_unref(core_->L, LUA_REGISTRYINDEX, ref_);
    ref_ = LUA_NOREF;
    core_.reset();
}

LuaRef LuaRef::FromStack(lua_State* L, int index) {
    LuaRef ref;
    auto* core = detail::StateCore::From(L);
    if (!core || !core->L) return ref;
    ref.core_ = core->shared_from_this();
    // For nil the reference knows its core but holds no slot, and so reads as invalid.
    if (lua_isnoneornil(L, index)) return ref;
    lua_pushvalue(L, index);
    // luaL_ref pops the copy pushed above, which leaves the caller's stack unchanged.
    ref.ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
    return ref;
}

bool LuaRef::IsValid() const { return core_ && core_->open && core_->L && Referenced(ref_); }

int LuaRef::Type() const {
    if (!IsValid()) return LUA_TNONE;
    lua_State* L = core_->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    const int type = lua_type(L, -1);
    lua_pop(L, 1);
    return type;
}

bool LuaRef::Push(lua_State* L) const {
    // One value is pushed in either case, so callers can count stack slots without looking at the
    // result.
    if (!IsValid()) {
        lua_pushnil(L);
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    return true;
}

bool LuaRef::RawEquals(const LuaRef& other) const {
    // Slots of different states cannot be compared, and an invalid reference equals nothing, not
    // even itself.
    if (!IsValid() || !other.IsValid() || core_ != other.core_) return false;
    lua_State* L = core_->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_rawgeti(L, LUA_REGISTRYINDEX, other.ref_);
    const bool equal = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return equal;
}

lua_State* LuaRef::MainThread() const { return core_ && core_->open ? core_->L : nullptr; }

// --- LuaFunction -------------------------------------------------------------------------------

LuaFunction::LuaFunction(LuaRef ref) : LuaRef(std::move(ref)) {}

bool LuaFunction::Run(int (*push)(lua_State*, const void*), const void* arguments, int nresults,
                      void (*read)(lua_State*, int, int, void*), void* readData) const {
    // An empty reference fails silently; one that held a function of a state now closed is logged
    // below.
    if (!core_ || !Referenced(ref_)) return false;
    if (!core_->open || !core_->L) {
        LogDeadDelegate();
        return false;
    }
    lua_State* L = core_->L;
    if (!lua_checkstack(L, 32)) return false;
    // The function goes below its arguments, as a Lua call expects; push then reports how many it
    // added.
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    const int n = push(L, arguments);
    auto reader = [read, readData](lua_State* s, int first, int count) { read(s, first, count, readData); };
    // Nothing of this object is used once the call returns: the call may have released it.
    if (read) return ProtectedCall(L, n, nresults, reader);
    return ProtectedCall(L, n, nresults);
}

void detail::CollectValues(lua_State* L, int first, int count, void* out) {
    auto& values = *static_cast<std::vector<LuaValue>*>(out);
    for (int k = 0; k < count; ++k) values.push_back(LuaValue::FromStack(L, first + k));
}

std::optional<std::vector<LuaValue>> LuaFunction::CallWithValues(std::span<const engine::Value> args) const {
    std::vector<LuaValue> results;
    // Run takes plain function pointers, so this lambda captures nothing and gets the span through
    // its second parameter.
    const bool ok = Run(
        [](lua_State* L, const void* p) {
            const auto& values = *static_cast<const std::span<const engine::Value>*>(p);
            if (!lua_checkstack(L, static_cast<int>(values.size()) + 8)) return 0;
            for (const auto& value : values) lua::Push(L, value);
            return static_cast<int>(values.size());
        },
        &args, LUA_MULTRET, &detail::CollectValues, &results);
    // No value means that the call failed; a function that returned nothing gives an empty vector.
    if (!ok) return std::nullopt;
    return results;
}

// --- LuaTable ----------------------------------------------------------------------------------

LuaTable::LuaTable(LuaRef ref) : LuaRef(std::move(ref)) {}

bool LuaTable::PushField(std::string_view key) const {
    if (!IsValid()) return false;
    lua_State* L = core_->L;
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pushlstring(L, key.data(), key.size());
    // The table sits at top + 1 and the key at top + 2 for the whole walk, with each level's
    // values above them.
    const int keyIndex = top + 2;
    // Follow __index tables by hand, as classes chain them; only an __index function (or a
    // non-table value) needs a protected lookup, since it may raise an error.
    bool needsCall = false;
    bool found = false;
    int current = top + 1;
    constexpr int kMaxDepth = 16;
    // A level leaves up to three values behind: the raw result, the metatable and its __index.
    if (!lua_checkstack(L, 3 * kMaxDepth + 4)) needsCall = true;
    for (int depth = 0; depth < kMaxDepth && !found && !needsCall; ++depth) {
        if (!lua_istable(L, current)) {
            needsCall = true;
            break;
        }
        lua_pushvalue(L, keyIndex);
        lua_rawget(L, current);
        if (!lua_isnil(L, -1) || !lua_getmetatable(L, current)) {
            found = true;  // the value, or nil when there is no metatable to follow
            break;
        }
        lua_getfield(L, -1, "__index");
        if (lua_isnil(L, -1)) {
            lua_pushnil(L);
            found = true;
            break;
        }
        needsCall = !lua_istable(L, -1);
        // The __index table just pushed is the next one to search. With top at 0, the first level
        // puts nil at 3, the metatable at 4 and __index at 5, so current becomes 5.
        current = lua_gettop(L);
    }
    if (found) {
        // The answer is on top of the stack; it moves into the table's place and the rest is cut
        // off, so exactly one value remains.
        lua_replace(L, top + 1);
        lua_settop(L, top + 1);
        return true;
    }
    // The walk met something other than a table or went 16 levels deep, so the whole lookup starts
    // again from the original value, this time with lua_gettable.
    lua_settop(L, top);
    LuaRef result;
    lua_pushcfunction(L, &GetFieldProtected);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pushlstring(L, key.data(), key.size());
    ProtectedCall(L, 2, 1, [&result](lua_State* s, int first, int count) {
        // The reference carries the value out of the reader. If the lookup fails it stays empty,
        // and Push below then leaves nil.
        if (count > 0) result = LuaRef::FromStack(s, first);
    });
    result.Push(L);
    return true;
}

LuaRef LuaTable::Get(std::string_view key) const {
    if (!PushField(key)) return {};
    lua_State* L = core_->L;
    LuaRef result = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return result;
}

LuaFunction LuaTable::GetFunction(std::string_view key) const {
    LuaRef value = Get(key);
    if (value.Type() != LUA_TFUNCTION) return {};
    return LuaFunction(std::move(value));
}

LuaTable LuaTable::Metatable() const {
    if (!IsValid()) return {};
    lua_State* L = core_->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    LuaTable result;
    // lua_getmetatable pushes nothing when there is no metatable, hence the extra pop inside the
    // branch.
    if (lua_getmetatable(L, -1)) {
        result = LuaTable::FromStack(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return result;
}

// --- LuaValue ----------------------------------------------------------------------------------

// GCC 12 with the sanitizers reports a false "maybe uninitialized" inside the moves of a
// Value (std::variant) temporary here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
LuaValue LuaValue::FromStack(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNONE:
        case LUA_TNIL: return LuaValue();
        case LUA_TBOOLEAN: return LuaValue(engine::Value(lua_toboolean(L, index) != 0));
        case LUA_TNUMBER: {
            const double d = lua_tonumber(L, index);
            // Whole numbers become integers: 3.0 gives the integer 3, while 2.5 stays a double.
            // The range test must come before the cast, which is undefined for values that do not
            // fit; NaN already fails the comparison with its floor.
            if (std::floor(d) == d && FitsIntegral<std::int64_t>(d)) return LuaValue(engine::Value(static_cast<std::int64_t>(d)));
            return LuaValue(engine::Value(d));
        }
        case LUA_TSTRING: {
            std::size_t n = 0;
            const char* s = lua_tolstring(L, index, &n);
            // The length is passed on, so zero bytes inside the string survive.
            return LuaValue(engine::Value(std::string(s, n)));
        }
        default: return LuaValue(LuaRef::FromStack(L, index));
    }
}
#pragma GCC diagnostic pop

int LuaValue::Type() const {
    if (ref_.IsValid()) return ref_.Type();
    switch (value_.Type()) {
        case engine::ValueType::Nil: return LUA_TNIL;
        case engine::ValueType::Bool: return LUA_TBOOLEAN;
        case engine::ValueType::Int:
        case engine::ValueType::Float: return LUA_TNUMBER;
        case engine::ValueType::String: return LUA_TSTRING;
        case engine::ValueType::Object: return LUA_TUSERDATA;
        case engine::ValueType::ObjectList: return LUA_TTABLE;
    }
    return LUA_TNIL;
}

void LuaValue::Push(lua_State* L) const {
    if (ref_.IsValid()) {
        ref_.Push(L);
    } else {
        lua::Push(L, value_);
    }
}

}  // namespace engine::lua

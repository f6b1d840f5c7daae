#pragma once

// The binding layer's entries in the Lua registry, one name each, so that the files that set an
// entry and the files that read it cannot drift apart.
namespace engine::lua::registry {

inline constexpr const char* kLoaded = "_LOADED";                 // Lua's own package.loaded
inline constexpr const char* kClasses = "engine.lua.classes";      // full class name -> class table
inline constexpr const char* kIndexer = "engine.lua.indexer";      // makes the index metamethods
inline constexpr const char* kEq = "engine.lua.eq";                // shared __eq of bound values
inline constexpr const char* kToString = "engine.lua.tostring";    // shared __tostring
inline constexpr const char* kGc = "engine.lua.gc";                // shared __gc
inline constexpr const char* kHandles = "engine.lua.handles";      // object id -> handle userdata
inline constexpr const char* kShared = "engine.lua.shared";        // shared object -> userdata
inline constexpr const char* kBuiltins = "engine.lua.builtins";    // built-in module sources
inline constexpr const char* kDisplaced = "engine.lua.displaced";  // type table -> its same-named method
inline constexpr const char* kClassInfos = "engine.lua.classinfos";  // full class name -> class record
inline constexpr const char* kProfiler = "engine.lua.profiler";    // the profiler's samples

}  // namespace engine::lua::registry

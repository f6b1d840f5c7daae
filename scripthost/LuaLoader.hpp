#pragma once

#include "engine/lua/FileLoader.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace hub {

// The script loader of the runtime: scripts come from script packs (asset packs whose text
// assets are scripts) in the persistent data folder's "lua" folder. Bundle mode is always on.
// A script whose folder's pack is not registered yet has that pack loaded on demand.
class LuaLoader : public engine::lua::FileLoader {
public:
    LuaLoader();
    // Unloads every registered pack together with everything loaded from it.
    ~LuaLoader() override;

    // Loads "lua/lua_comm.kbnd" (say) from Util::DataPath(), else from the persistent data
    // folder, and registers it under "lua_comm", replacing an earlier pack of that key.
    // Nothing happens when the file is in neither place; an unreadable pack is an error line.
    void AddBundle(std::string_view bundleName);

    std::optional<std::string> ReadZipFile(std::string_view fileName) override;

    // "lua/lua_comm.kbnd" -> "lua_comm".
    static std::string KeyOf(std::string_view bundleName);
};

}  // namespace hub

#include "engine/packs/AssetStore.hpp"
#include "scripthost/LuaManager.hpp"
#include "shell/Util.hpp"

namespace hub {

void Util::ClearMemory() {
    // C++ has no managed heap to collect; what is left is the engine's unused assets, then the
    // scripts' garbage.
    engine::AssetStore::UnloadUnusedAssets();
    if (LuaManager::RuntimeExists()) LuaManager::Instance()->LuaGC();
}

}  // namespace hub

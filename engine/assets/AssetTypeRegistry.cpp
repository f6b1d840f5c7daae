/*
 * Keeps one table for the process from an asset kind's 64-bit key to its name, guarded by a mutex.
 * Register fills it, while Find and All read it. Nothing here removes an entry, so the names
 * inside the kinds they return stay valid as long as the registry exists.
 */
#include "engine/assets/AssetTypeRegistry.hpp"

#include "engine/core/Log.hpp"

#include <map>
#include <mutex>
#include <string>

namespace engine {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<AssetType::Key, std::string> names;  // owns the names that Find hands out
};

// Built on first use, so registrations that run during static initialization find it ready,
// whatever order their files are initialized in.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

bool AssetTypeRegistry::Register(std::initializer_list<AssetType> types) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    bool all = true;
    for (AssetType type : types) {
        // emplace leaves an existing entry alone: the same name registered twice succeeds and
        // changes nothing, and only a different name with the same key is refused.
        auto [it, added] = registry.names.emplace(type, std::string(type.Name()));
        if (!added && it->second != type.Name()) {
            Log::Error("asset type \"" + std::string(type.Name()) + "\" has the key of \"" + it->second +
                       "\"; rename one of them");
            all = false;
        }
    }
    return all;
}

std::optional<AssetType> AssetTypeRegistry::Find(std::string_view name) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.names.find(AssetType::KeyOf(name));
    // The name is compared as well, since an unregistered name could share a registered one's key.
    if (it == registry.names.end() || it->second != name) return std::nullopt;
    // Built from the stored string, because the caller's text may not outlive the call.
    return AssetType(it->second);
}

std::vector<AssetType> AssetTypeRegistry::All() {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<AssetType> all;
    for (const auto& [key, name] : registry.names) all.emplace_back(name);
    return all;
}

std::string_view ToString(AssetType type) { return type.Name(); }

std::optional<AssetType> ParseAssetType(std::string_view name) { return AssetTypeRegistry::Find(name); }

}  // namespace engine

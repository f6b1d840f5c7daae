#pragma once

#include "engine/assets/AssetObject.hpp"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Owner of every live asset object of the process. Objects stay until they are destroyed
// explicitly (a full pack release, a resource manager release) or, once a pack let go of them
// in a file-only release, until UnloadUnusedAssets finds nothing using them. Main thread only.
class AssetStore {
public:
    template <class T, class... Args>
    static T& Create(Args&&... args) {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *object;
        Add(std::move(object));
        return ref;
    }
    static AssetObject& Add(std::unique_ptr<AssetObject> object);

    // Destroys the object now; false when no live asset object has that id.
    static bool Destroy(InstanceId id);
    static bool Contains(InstanceId id);
    static std::size_t Count();

    // An orphan is kept only while something uses it (see UnloadUnusedAssets).
    static void MarkOrphan(InstanceId id);
    static bool IsOrphan(InstanceId id);
    static std::vector<InstanceId> Orphans();
    // Takes an orphan back for an owner outside the scenes (a manager's table): it then stays
    // until it is destroyed explicitly, whatever UnloadUnusedAssets finds.
    static void KeepAlive(InstanceId id);

    // Destroys every orphan that no component of a loaded scene object uses (as its
    // CollectReferences reports), directly or through other live asset objects. Returns how
    // many were destroyed.
    static std::size_t UnloadUnusedAssets();

    // Destroys everything (host shutdown, tests).
    static void DestroyAll();
};

}  // namespace engine

#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"

#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace hub {

// Keeps inactive copies of templates, keyed by name, so that scripts take a ready instance
// instead of making one and give it back instead of destroying it. Pooled instances are
// inactive children of the manager's object.
class PoolManager : public engine::Behaviour {
public:
    using Pool = std::map<std::string, std::vector<engine::Handle<engine::Transform>>, std::less<>>;

    // The manager created last (scripts may set another); null once it is destroyed.
    static PoolManager* Instance() { return instance_.Get(); }
    static void SetInstance(PoolManager* manager) { instance_ = manager; }

    // Makes `size` more copies of the template under its name, unless the list already holds
    // at least `size`.
    void Init(engine::Transform* prefab, int size);
    // The first pooled instance of the template's name, switched on; five copies are made
    // first when none is pooled.
    engine::Transform* Get(engine::Transform* prefab);
    // Back under its current name (or under `name`, which it is renamed to), switched off.
    void BackToPool(engine::Transform* instance);
    void BackToPool(std::string_view name, engine::Transform* instance);
    // Destroys every pooled instance of the key and drops the key; instances out of the pool
    // are left alone. A key with an empty list stays.
    void ClearList(std::string_view key);

    // The typed forms key by the registered name of T, whatever the template is called.
    template <class T>
    void Init(T* prefab, int size) {
        if (!prefab) return ReportMissing("Init");
        Fill(TypeKey<T>(), prefab->GetSceneObject(), size);
    }
    template <class T>
    T* Get(T* prefab) {
        if (!prefab) {
            ReportMissing("Get");
            return nullptr;
        }
        const std::string key = TypeKey<T>();
        engine::Transform* taken = Take(key);
        if (!taken && Fill(key, prefab->GetSceneObject(), kRefill) > 0) taken = Take(key);
        return taken ? taken->GetSceneObject().template GetComponent<T>() : nullptr;
    }
    template <class T>
    void BackToPool(T* instance) {
        if (!instance) return ReportMissing("BackToPool");
        BackToPool(&instance->GetTransform());
    }

    const Pool& Contents() const { return _pool; }

    void OnCreate() override;
    void OnDestroyed() override;

    static constexpr int kRefill = 5;

private:
    template <class T>
    static std::string TypeKey() {
        const engine::TypeInfo* info = engine::TypeRegistry::Find(typeid(T));
        return info ? info->name : typeid(T).name();
    }
    // Appends `size` copies unless the key holds that many; how many it made.
    int Fill(const std::string& key, const engine::SceneObject& prefab, int size);
    // The first live pooled instance of the key, taken out and switched on; null when none.
    engine::Transform* Take(std::string_view key);
    void Park(const std::string& key, engine::Transform& instance);
    static void ReportMissing(std::string_view operation);

    Pool _pool;
    static inline engine::Handle<PoolManager> instance_;
};

}  // namespace hub

/*
 * Hands out inactive copies of templates from lists keyed by name and takes them back. Get takes
 * the front entry of a list through Take and, when that gives nothing, has Fill make more and
 * tries again; BackToPool ends in Park, which puts the instance at the back. The object's name
 * ties both directions together, as it decides the list an instance returns to.
 */
#include "assets/PoolManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/ObjectCopy.hpp"
#include "engine/core/Player.hpp"

#include <algorithm>

namespace hub {

void PoolManager::OnCreate() { instance_ = this; }

void PoolManager::OnDestroyed() {
    // The pooled children go with this object.
    _pool.clear();
    // A manager created later may have replaced the shared handle by then, and must not lose it
    // when this one goes.
    if (instance_.Id() == GetInstanceId()) instance_.Reset();
}

void PoolManager::ReportMissing(std::string_view operation) {
    engine::Log::Error("PoolManager " + std::string(operation) + ": no object was given");
}

void PoolManager::Init(engine::Transform* prefab, int size) {
    if (!prefab) return ReportMissing("Init");
    Fill(prefab->GetSceneObject().Name(), prefab->GetSceneObject(), size);
}

int PoolManager::Fill(const std::string& key, const engine::SceneObject& prefab, int size) {
    auto& list = _pool[key];
    // A list of 3 asked for 5 grows to 8, while one that already has 5 stays as it is.
    if (std::ssize(list) >= size) return 0;
    // Not the difference: as many new ones as asked for.
    for (int i = 0; i < size; ++i) {
        engine::SceneObject& copy = engine::Instantiate(prefab);
        // BackToPool files an instance under its current name, so the copy has to carry the key.
        copy.SetName(key);
        copy.GetTransform().SetParent(&GetTransform());
        copy.SetActive(false);
        list.emplace_back(&copy.GetTransform());
    }
    return size;
}

engine::Transform* PoolManager::Take(std::string_view key) {
    auto it = _pool.find(key);
    if (it == _pool.end()) return nullptr;
    auto& list = it->second;
    // An instance destroyed while pooled is dropped, never handed out.
    while (!list.empty()) {
        engine::Transform* first = list.front().Get();
        list.erase(list.begin());
        if (!first || first->GetSceneObject().IsBeingDestroyed() || first->GetSceneObject().IsDestroyPending()) continue;
        first->GetSceneObject().SetActive(true);
        return first;
    }
    return nullptr;
}

engine::Transform* PoolManager::Get(engine::Transform* prefab) {
    if (!prefab) {
        ReportMissing("Get");
        return nullptr;
    }
    const std::string key = prefab->GetSceneObject().Name();
    if (engine::Transform* taken = Take(key)) return taken;
    // Take has emptied the list by now, so Fill makes all five; one is handed out and four stay
    // pooled.
    if (Fill(key, prefab->GetSceneObject(), kRefill) == 0) {
        engine::Log::Error("PoolManager Get: no instance of " + key + " could be made");
        return nullptr;
    }
    return Take(key);
}

void PoolManager::BackToPool(engine::Transform* instance) {
    if (!instance) return ReportMissing("BackToPool");
    Park(instance->GetSceneObject().Name(), *instance);
}

void PoolManager::BackToPool(std::string_view name, engine::Transform* instance) {
    if (!instance) return ReportMissing("BackToPool");
    instance->GetSceneObject().SetName(std::string(name));
    Park(std::string(name), *instance);
}

void PoolManager::Park(const std::string& key, engine::Transform& instance) {
    instance.SetParent(&GetTransform());
    instance.GetSceneObject().SetActive(false);
    auto& list = _pool[key];
    // An instance given back twice is listed once; otherwise two callers could be handed the same
    // one.
    if (std::find(list.begin(), list.end(), &instance) == list.end()) list.emplace_back(&instance);
}

void PoolManager::ClearList(std::string_view key) {
    auto it = _pool.find(key);
    if (it == _pool.end()) {
        engine::Log::Warning("PoolManager不存在这个KEY " + std::string(key));
        return;
    }
    if (it->second.empty()) return;
    for (const auto& handle : it->second) {
        if (auto* transform = handle.Get()) engine::Destroy(transform->GetSceneObject());
    }
    _pool.erase(it);
}

}  // namespace hub

/*
 * Owns asset objects by instance id and destroys them on request or when a sweep finds them
 * unused. Objects enter through Add and stay until Destroy, unless MarkOrphan makes them
 * candidates for UnloadUnusedAssets. The sweep follows references from scene components and from
 * non-orphan assets, then destroys the orphans it did not reach. The owning table and the orphan
 * set live in one function-local state, and Destroy keeps the two in step.
 */
#include "engine/packs/AssetStore.hpp"

#include "engine/core/Player.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace engine {

namespace {

struct StoreState {
    std::map<InstanceId, std::unique_ptr<AssetObject>> objects;
    std::set<InstanceId> orphans;
};

StoreState& State() {
    // The object registry must outlive the store: touch it first so that it is built first
    // and therefore torn down after the store.
    (void)ObjectRegistry::LiveCount();
    static StoreState state;
    return state;
}

// Walks each component's type and its base types, so inherited fields count too. Fields declared
// Nil are also read, since their current value may be an object.
void CollectFieldReferences(const SceneObject& object, std::vector<InstanceId>& into) {
    for (const auto& component : object.Components()) {
        for (const TypeInfo* type = component->GetTypeInfo(); type; type = type->base) {
            for (const auto& field : type->fields) {
                if (field.type != ValueType::Object && field.type != ValueType::Nil) continue;
                if (auto ref = field.get(*component).AsObject()) into.push_back(ref->id);
            }
        }
    }
}

}  // namespace

AssetObject& AssetStore::Add(std::unique_ptr<AssetObject> object) {
    AssetObject& ref = *object;
    State().objects.emplace(ref.GetInstanceId(), std::move(object));
    return ref;
}

bool AssetStore::Destroy(InstanceId id) {
    auto& state = State();
    auto it = state.objects.find(id);
    if (it == state.objects.end()) return false;
    // Out of the table first: a destructor may look the store up.
    auto object = std::move(it->second);
    state.objects.erase(it);
    state.orphans.erase(id);
    object.reset();
    return true;
}

bool AssetStore::Contains(InstanceId id) { return State().objects.contains(id); }

std::size_t AssetStore::Count() { return State().objects.size(); }

void AssetStore::MarkOrphan(InstanceId id) {
    // Ids the store does not hold are ignored, so the orphan set stays a subset of the table.
    if (Contains(id)) State().orphans.insert(id);
}

bool AssetStore::IsOrphan(InstanceId id) { return State().orphans.contains(id); }

void AssetStore::KeepAlive(InstanceId id) { State().orphans.erase(id); }

std::vector<InstanceId> AssetStore::Orphans() { return {State().orphans.begin(), State().orphans.end()}; }

// Works as mark and sweep. If a component field holds orphan material A, and A reports orphan
// texture B, then A is taken from pending, B is added by CollectReferences, and both survive.
// Without a player the non-orphans are the only roots.
std::size_t AssetStore::UnloadUnusedAssets() {
    auto& state = State();
    std::vector<InstanceId> pending;
    if (Player::Exists()) {
        auto& scenes = Player::Current().Scenes();
        auto loaded = scenes.LoadedScenes();
        loaded.push_back(&scenes.PersistentScene());
        for (Scene* scene : loaded) {
            std::vector<SceneObject*> walk = scene->RootObjects();
            while (!walk.empty()) {
                SceneObject* object = walk.back();
                walk.pop_back();
                CollectFieldReferences(*object, pending);
                for (auto* child : object->GetTransform().Children()) walk.push_back(&child->GetSceneObject());
            }
        }
    }
    // Everything that is not an orphan holds what it references as well.
    for (const auto& [id, object] : state.objects) {
        if (!state.orphans.contains(id)) object->CollectReferences(pending);
    }
    std::set<InstanceId> used;
    while (!pending.empty()) {
        InstanceId id = pending.back();
        pending.pop_back();
        // An id already seen is skipped, which ends the loop when assets refer to each other in a
        // circle.
        if (!used.insert(id).second) continue;
        if (auto it = state.objects.find(id); it != state.objects.end()) it->second->CollectReferences(pending);
    }
    // Gathered first because Destroy erases from the orphan set, which would invalidate the
    // iterator of a loop running over it.
    std::vector<InstanceId> doomed;
    for (InstanceId id : state.orphans) {
        if (!used.contains(id)) doomed.push_back(id);
    }
    for (InstanceId id : doomed) Destroy(id);
    return doomed.size();
}

void AssetStore::DestroyAll() {
    auto& state = State();
    while (!state.objects.empty()) Destroy(state.objects.begin()->first);
    state.orphans.clear();
}

}  // namespace engine

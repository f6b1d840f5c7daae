/*
 * Holds the state common to all renderers: a global list that construction and destruction keep up
 * to date, material slots, the sorting layer and a property block. materials_ and ownInstance_ run
 * in parallel, the flag telling whether a slot holds a copy made by Materials(), which this
 * renderer must destroy. Concrete renderers pass their mesh to AppendMeshItems, which turns these
 * slots into draw items.
 */
#include "engine/render/Renderer.hpp"

#include "engine/assets/AssetStore.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/SortingLayer.hpp"

#include <algorithm>

namespace engine {

namespace {

std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

}  // namespace

Renderer::Renderer() { Registry().push_back(this); }

Renderer::~Renderer() {
    // Erasing keeps the order of the rest. It also invalidates spans from AllRenderers(), so no
    // renderer may be created or destroyed while one is being walked.
    std::erase(Registry(), this);
    DropOwnInstances();
}

std::span<Renderer* const> Renderer::AllRenderers() { return Registry(); }

bool Renderer::IsActive() const { return enabled_ && GetSceneObject().ActiveInHierarchy(); }

// The destructor drops the copies again; by then both lists are empty, so the second call does
// nothing.
void Renderer::HandleDestroy() { DropOwnInstances(); }

void Renderer::DropOwnInstances() {
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        // Only own copies are destroyed; shared assets may be in use by other renderers.
        if (ownInstance_[i] && materials_[i].Get()) AssetStore::Destroy(materials_[i].Id());
    }
    materials_.clear();
    ownInstance_.clear();
}

Material* Renderer::SharedMaterial() const { return materials_.empty() ? nullptr : materials_.front().Get(); }

void Renderer::SetSharedMaterial(Material* material) {
    Material* one[] = {material};
    SetSharedMaterials(one);
}

std::vector<Material*> Renderer::SharedMaterials() const {
    std::vector<Material*> out;
    for (const auto& material : materials_) out.push_back(material.Get());
    return out;
}

// With slots [A own, B shared], setting [B] destroys A, while setting [B, A] keeps it and moves
// its own flag to slot 1.
void Renderer::SetSharedMaterials(std::span<Material* const> materials) {
    // Own copies that are no longer used go with the change.
    std::vector<Handle<Material>> next(materials.begin(), materials.end());
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        if (ownInstance_[i] && std::find(next.begin(), next.end(), materials_[i]) == next.end() && materials_[i].Get()) {
            AssetStore::Destroy(materials_[i].Id());
        }
    }
    // Ownership follows the material, not the slot, so a copy handed back in another position is
    // still destroyed later.
    std::vector<bool> own(next.size(), false);
    for (std::size_t i = 0; i < next.size(); ++i) {
        for (std::size_t k = 0; k < materials_.size(); ++k) {
            if (ownInstance_[k] && materials_[k] == next[i]) own[i] = true;
        }
    }
    materials_ = std::move(next);
    ownInstance_ = std::move(own);
}

// Asking for the first material gives every filled slot its own copy, not just slot 0.
Material* Renderer::GetMaterial() {
    auto all = Materials();
    return all.empty() ? nullptr : all.front();
}

std::vector<Material*> Renderer::Materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        Material* shared = materials_[i].Get();
        // Slots already copied keep their copy, so repeated calls return the same materials. Empty
        // slots stay null to preserve the slot numbering.
        if (ownInstance_[i] || !shared) continue;
        materials_[i] = &Material::CreateCopy(*shared);
        ownInstance_[i] = true;
    }
    return SharedMaterials();
}

void Renderer::SetSortingLayerName(std::string name) {
    const int id = SortingLayer::NameToID(name);
    // Name and id change together or not at all.
    if (id < 0) {
        Log::Error("Renderer: no sorting layer is named \"" + name + "\"; " + GetSceneObject().Name() + " stays on \"" +
                   sortingLayerName_ + "\"");
        return;
    }
    sortingLayerName_ = std::move(name);
    sortingLayerId_ = id;
}

void Renderer::SetSortingLayerID(int id) {
    const std::string name = SortingLayer::IDToName(id);
    if (name.empty()) {
        Log::Error("Renderer: no sorting layer has id " + std::to_string(id) + "; nothing changed");
        return;
    }
    sortingLayerName_ = name;
    sortingLayerId_ = id;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock* block) {
    // An empty block counts as none, so PropertyBlock() then returns null. The contents are
    // copied, leaving the caller free to reuse its block.
    hasBlock_ = block != nullptr && !block->IsEmpty();
    block_ = block ? *block : MaterialPropertyBlock();
}

void Renderer::CollectReferences(std::vector<InstanceId>& into) const {
    for (const auto& material : materials_) into.push_back(material.Id());
}

void Renderer::AppendMeshItems(const Mesh& mesh, const Matrix4x4& model, std::vector<DrawItem>& into) const {
    // Also protects the size() - 1 below from wrapping round.
    if (materials_.empty()) return;
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        // With two materials and four submeshes, the slots used are 0, 1, 1, 1.
        const auto& material = materials_[std::min<std::size_t>(static_cast<std::size_t>(s), materials_.size() - 1)];
        if (!material.Get() || mesh.GetSubMesh(s).indexCount == 0) continue;
        DrawItem item;
        item.mesh = &mesh;
        item.subMesh = s;
        item.model = model;
        item.material = material.Get();
        item.block = PropertyBlock();
        into.push_back(item);
    }
}

}  // namespace engine

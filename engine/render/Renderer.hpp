#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/render/DrawItem.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MaterialPropertyBlock.hpp"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// What puts something on screen: materials, sorting, a property block, and the world bounds
// the cameras cull by. Each kind says what it draws through AppendDrawItems.
class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Every renderer that exists, in creation order.
    static std::span<Renderer* const> AllRenderers();

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // Enabled on an object active in the hierarchy.
    bool IsActive() const;

    // Shared materials are the assets themselves; Materials() gives the renderer its own copies
    // the first time it is asked, so changes stay on this renderer.
    Material* SharedMaterial() const;
    void SetSharedMaterial(Material* material);
    std::vector<Material*> SharedMaterials() const;
    void SetSharedMaterials(std::span<Material* const> materials);
    Material* GetMaterial();
    std::vector<Material*> Materials();
    void SetMaterial(Material* material) { SetSharedMaterial(material); }

    const std::string& SortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name);
    int SortingLayerID() const { return sortingLayerId_; }
    void SetSortingLayerID(int id);
    int sortingOrder = 0;

    // One block per renderer: setting one replaces the previous; null clears it.
    void SetPropertyBlock(const MaterialPropertyBlock* block);
    void GetPropertyBlock(MaterialPropertyBlock& into) const { into = block_; }
    bool HasPropertyBlock() const { return hasBlock_; }
    const MaterialPropertyBlock* PropertyBlock() const { return hasBlock_ ? &block_ : nullptr; }

    // World-space bounds; empty renderers have none and are never visible.
    virtual bool WorldBounds(Bounds& out) const = 0;
    // Items of this renderer for one frame (model matrix, mesh, material per submesh).
    virtual void AppendDrawItems(std::vector<DrawItem>& into) const = 0;

    // Seen by any camera in the last drawn frame.
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    // Render system side: the pass that last saw it.
    void MarkSeen(std::uint64_t pass) { seenPass_ = pass; }
    bool SeenIn(std::uint64_t pass) const { return seenPass_ == pass; }

    void CollectReferences(std::vector<InstanceId>& into) const override;

protected:
    void HandleDestroy() override;
    // A draw item per submesh of `mesh` with the matching material (the last one repeats).
    void AppendMeshItems(const Mesh& mesh, const Matrix4x4& model, std::vector<DrawItem>& into) const;

private:
    void DropOwnInstances();

    bool enabled_ = true;
    bool visible_ = false;
    std::uint64_t seenPass_ = 0;
    std::vector<Handle<Material>> materials_;
    std::vector<bool> ownInstance_;
    std::string sortingLayerName_ = "Default";
    int sortingLayerId_ = 0;
    MaterialPropertyBlock block_;
    bool hasBlock_ = false;
};

}  // namespace engine

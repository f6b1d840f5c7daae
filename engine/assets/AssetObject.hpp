#pragma once

#include "engine/assets/AssetTypeRegistry.hpp"
#include "engine/core/Object.hpp"

#include <string>
#include <vector>

namespace engine {

// An object that is not part of a scene: a texture, a text, a template... Owned by the
// AssetStore; everything else refers to it by id (Handle) and sees it die when it is destroyed.
class AssetObject : public Object {
public:
    explicit AssetObject(std::string name) : Object(std::move(name)) {}
    ~AssetObject() override = default;

    virtual AssetType Type() const = 0;
    // Other asset objects this one keeps using (a sprite its texture); followed by
    // UnloadUnusedAssets so that what an object in use needs stays alive.
    virtual void CollectReferences(std::vector<InstanceId>& into) const { (void)into; }
};

}  // namespace engine

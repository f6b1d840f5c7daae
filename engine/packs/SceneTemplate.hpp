#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/core/SceneSource.hpp"
#include "engine/packs/PackAssetTypes.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/packs/TemplateDefinition.hpp"

#include <string>
#include <vector>

namespace engine {

class SceneObject;
class Transform;

// A template loaded from a pack: a tree of scene objects with their components and field
// values, its asset references already resolved to the objects they name. Instantiate builds
// a copy in the active scene.
class SceneTemplate : public AssetObject, public SceneSource {
public:
    static constexpr AssetType kType = asset_types::Template;

    SceneTemplate(std::string name, TemplateDefinition definition);

    AssetType Type() const override { return asset_types::Template; }
    void CollectReferences(std::vector<InstanceId>& into) const override;

    const TemplateDefinition& Definition() const { return definition_; }

    // Builds the tree (under `parent` when given, else at the root of the active scene): every
    // object, component and field first, with the tree inactive, then switches it on, so that
    // components see their field values at creation. Null, with an error line that names the
    // template, the object and the field, when a type or field is unknown or a value does not
    // fit; nothing of the tree is left behind then.
    SceneObject* Instantiate(Transform* parent = nullptr) const override;
    // The same at a world position and rotation (set before the tree is switched on).
    SceneObject* Instantiate(const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) const;

private:
    TemplateDefinition definition_;
};

}  // namespace engine

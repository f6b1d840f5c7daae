#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Object.hpp"
#include "engine/packs/TemplateDefinition.hpp"
#include "engine/packs/TextAsset.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"

#include <string>
#include <vector>

namespace hub {

// References that content authors fill in on a scene object and that the script-bound
// component hands to the script's "Awake" as its third argument. No behaviour of its own.
// Every list keeps its positions: an entry whose object is gone (or never resolved) stays as
// a dead handle, so scripts indexing the lists see the slots the author laid out.
struct AssetsRef {
    std::vector<engine::Handle<engine::Component>> luaComps;  // script-bound components
    std::vector<engine::Handle<engine::Object>> gameObjects;   // scene objects or templates
    std::vector<engine::Handle<engine::Texture>> textures;
    std::vector<engine::Handle<engine::Material>> materials;
    std::vector<engine::Handle<engine::Sprite>> sprites;
    std::vector<engine::Handle<engine::Object>> audioClips;  // sounds; a pack's sound arrives decoded, as a clip
    std::vector<engine::Handle<engine::TextAsset>> textAssets;
    std::vector<std::string> values;
    std::vector<engine::Handle<engine::Object>> uobjects;  // any engine objects

    // Fills the record from a template value: a record whose members are named after the
    // fields, each an array (references, or strings for "values"). False with `error` set for
    // an unknown member, a member that is not an array, or an entry of the wrong kind (a
    // reference to a texture where a sprite belongs). The record is unchanged then.
    static bool FromTemplate(const engine::TemplateValue& value, AssetsRef& into, std::string& error);

    // Every object the lists refer to, for the unused-asset sweep of the component holding them.
    void CollectReferences(std::vector<engine::InstanceId>& into) const;
    // The record of a copy (engine::ObjectCopy): the original's lists, each reference into the
    // copied subtree turned into its copy.
    static AssetsRef CopyOf(const AssetsRef& original, const engine::CopyMap& map);
};

}  // namespace hub

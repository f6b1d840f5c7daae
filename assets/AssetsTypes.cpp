/*
 * Enters the pool manager and the dynamic asset component in the engine's type registry, with the
 * names under which content stores their fields. Registration runs during static initialisation
 * and can be asked for again by a direct call; both go through one guarded function.
 */
#include "assets/AssetsTypes.hpp"

#include "assets/DynamicAsset.hpp"
#include "assets/PoolManager.hpp"
#include "engine/core/HandleField.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace hub {

namespace {

// The strings are the names content uses, so renaming a C++ member must leave its string alone.
void RegisterOnce() {
    engine::TypeRegistry::Register<PoolManager, engine::Behaviour>("PoolManager");
    // Field order as content writes them; url and frameName go through their setters.
    engine::TypeRegistry::Register<DynamicAsset, engine::Behaviour>("DynamicAsset")
        .Field("autoLoad", &DynamicAsset::autoLoad)
        .Field("textureReadonly", &DynamicAsset::textureReadonly)
        .Property(
            "_url", [](const DynamicAsset& d) { return d.StoredUrl(); }, [](DynamicAsset& d, std::string v) { d.SetUrl(std::move(v)); })
        .Property(
            "_frameName", [](const DynamicAsset& d) { return d.frameName(); },
            [](DynamicAsset& d, std::string v) { d.SetFrameName(std::move(v)); })
        .Field("replaceMatTexture", &DynamicAsset::replaceMatTexture)
        .Field("material", &DynamicAsset::material)
        .Field("nameId", &DynamicAsset::nameId)
        .Field("restoreOnDisable", &DynamicAsset::restoreOnDisable)
        .Field("prevTex", &DynamicAsset::prevTex)
        .Field("cacheAsset", &DynamicAsset::cacheAsset)
        .Field("autoDisposeAsset", &DynamicAsset::autoDisposeAsset);
}

[[maybe_unused]] const bool kRegisteredAtStart = (RegisterAssetsTypes(), true);

}  // namespace

void RegisterAssetsTypes() {
    // A local static is initialised once, so later calls skip the registration.
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace hub

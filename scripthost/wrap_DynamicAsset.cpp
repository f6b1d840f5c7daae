/*
 * Exposes DynamicAsset components to Lua: loading and removing a sprite, initialising a group of
 * components together and creating an asset from a URL. Thin functions stand between the table and
 * the class where a parameter may be left out or where a value is read and written through calls.
 * Both url and _url are written through SetUrl, so they differ only in how they are read.
 */
#include "assets/DynamicAsset.hpp"
#include "engine/lua/Binder.hpp"
#include "scripthost/ProgramBindings.hpp"

#include <string>
#include <vector>

namespace hub {

using namespace engine::lua;

namespace {

using D = DynamicAsset;

// Without a progress callback the class applies its own default; the readonly and dispose flags
// below are handled the same way.
void Init2(const std::vector<D*>& components, D::InitedCallback done) { D::Init(components, std::move(done)); }
void Init3(const std::vector<D*>& components, D::InitedCallback done, D::ProgressCallback progress) {
    D::Init(components, std::move(done), std::move(progress));
}
ResManager::AssetRef Create1(const std::string& url) { return D::CreateAsset(url); }
ResManager::AssetRef Create2(const std::string& url, bool readonly) { return D::CreateAsset(url, readonly); }
void Remove0(D& d) { d.RemoveSprite(); }
void Remove1(D& d, bool dispose) { d.RemoveSprite(dispose); }
// Reads through url() on a mutable component, whereas RawUrl returns StoredUrl() from a const one;
// keep the two reads apart.
std::string Url(D& d) { return d.url(); }
// Goes through the component's setter instead of storing the text, so whatever SetUrl does on a
// change also happens for a script's assignment.
void SetUrl(D& d, std::string url) { d.SetUrl(std::move(url)); }
std::string RawUrl(const D& d) { return d.StoredUrl(); }
std::string FrameName(const D& d) { return d.frameName(); }
void SetFrameName(D& d, std::string name) { d.SetFrameName(std::move(name)); }
ResManager::AssetRef AssetOf(const D& d) { return d.asset(); }
engine::Sprite* Transparent() { return D::transparentSprite(); }

// Init, CreateAsset and transparentSprite belong to the class; the other entries need a component.
constexpr Member kMembers[] = {
    Function<&Init2, &Init3>("Init"),
    Method<&D::LoadSprite>("LoadSprite"),
    Function<&Create1, &Create2>("CreateAsset"),
    Method<&Remove0, &Remove1>("RemoveSprite"),
    Field<&D::autoLoad>("autoLoad"),
    Field<&D::textureReadonly>("textureReadonly"),
    Property<&RawUrl, &SetUrl>("_url"),
    Field<&D::replaceMatTexture>("replaceMatTexture"),
    Field<&D::material>("material"),
    Field<&D::nameId>("nameId"),
    Field<&D::restoreOnDisable>("restoreOnDisable"),
    Field<&D::prevTex>("prevTex"),
    EventField<&D::onInited>("onInited"),
    Field<&D::cacheAsset>("cacheAsset"),
    Field<&D::autoDisposeAsset>("autoDisposeAsset"),
    Property<&Url, &SetUrl>("url"),
    Property<&FrameName, &SetFrameName>("frameName"),
    StaticProperty<&Transparent>("transparentSprite"),
    Property<&AssetOf>("asset"),
    End(),
};

}  // namespace

void OpenDynamicAsset(LuaState& lua) { RegisterClass<D, engine::Behaviour>(lua, "PuloUtils", "DynamicAsset", kMembers); }

}  // namespace hub

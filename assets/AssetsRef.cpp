/*
 * Turns a content author's record of reference lists into an AssetsRef, lists the ids it holds and
 * makes the version that belongs to a copied object. Reading runs in two layers: FromTemplate
 * picks the list by member name, and ReadList checks each entry's shape and type. Both build into
 * locals and move the result out last, so a failure at any depth leaves the caller's record as it
 * was.
 */
#include "assets/AssetsRef.hpp"

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/DecodedSounds.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/packs/AudioAsset.hpp"
#include "engine/packs/SceneTemplate.hpp"

namespace hub {

namespace {

// One list of references; every entry must be an object of type T (or a dead reference).
template <class T>
bool ReadList(const engine::TemplateValue& list, const std::string& member, std::vector<engine::Handle<T>>& out,
              std::string& error, bool (*accepts)(engine::Object&) = nullptr) {
    if (list.kind != engine::TemplateValue::Kind::Array) {
        error = "\"" + member + "\" is not an array";
        return false;
    }
    std::vector<engine::Handle<T>> read;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const auto& item = list.items[i];
        // A nil entry becomes an empty handle rather than being skipped, so later entries keep
        // their index: [a, nil, b] still has b at 2.
        if (item.kind == engine::TemplateValue::Kind::Nil) {
            read.emplace_back();
            continue;
        }
        auto ref = item.kind == engine::TemplateValue::Kind::Scalar ? item.scalar.AsObject() : std::nullopt;
        if (!ref) {
            error = "\"" + member + "[" + std::to_string(i) + "]\" is not a reference";
            return false;
        }
        engine::Handle<T> handle(ref->id);
        engine::Object* object = engine::ObjectRegistry::Find(ref->id);
        // The type is checked only while the object is alive. An id that finds nothing is kept as
        // a dead handle, but a live object whose typed handle tests empty is of another type, and
        // `accepts` can narrow further.
        if (object && (!handle || (accepts && !accepts(*object)))) {
            error = "\"" + member + "[" + std::to_string(i) + "]\" refers to an object of the wrong kind";
            return false;
        }
        read.push_back(handle);
    }
    out = std::move(read);
    return true;
}

bool SceneObjectOrTemplate(engine::Object& object) {
    return dynamic_cast<engine::SceneObject*>(&object) || dynamic_cast<engine::SceneTemplate*>(&object);
}

// A pack's sound is its encoded bytes, and scripts play clips: each sound entry becomes its
// decoded clip, the same one a script gets from the sound's pack.
bool DecodeSounds(std::vector<engine::Handle<engine::Object>>& entries, std::string& error) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* sound = dynamic_cast<engine::AudioAsset*>(entries[i].Get());
        // Empty slots, dead references and objects that are not encoded sounds, such as a clip,
        // stay as they are.
        if (!sound) continue;
        std::string problem;
        engine::AudioClip* clip = engine::DecodedSounds::ClipOf(*sound, problem);
        if (!clip) {
            error = "\"audioClips[" + std::to_string(i) + "]\" does not decode: " + problem;
            return false;
        }
        entries[i] = engine::Handle<engine::Object>(clip);
    }
    return true;
}

}  // namespace

bool AssetsRef::FromTemplate(const engine::TemplateValue& value, AssetsRef& into, std::string& error) {
    if (value.kind != engine::TemplateValue::Kind::Record) {
        error = "an AssetsRef is written as a record of lists";
        return false;
    }
    // Starts from the present contents, so a list the template does not name keeps what it had,
    // while a named one is replaced whole.
    AssetsRef read = into;
    for (std::size_t i = 0; i < value.keys.size(); ++i) {
        const std::string& member = value.keys[i];
        const auto& list = value.items[i];
        bool ok = false;
        if (member == "luaComps") {
            ok = ReadList(list, member, read.luaComps, error);
        } else if (member == "gameObjects") {
            // The handle type here is plain Object, which would let anything through, so the
            // predicate does the narrowing to scene objects and templates.
            ok = ReadList(list, member, read.gameObjects, error, SceneObjectOrTemplate);
        } else if (member == "textures") {
            ok = ReadList(list, member, read.textures, error);
        } else if (member == "materials") {
            ok = ReadList(list, member, read.materials, error);
        } else if (member == "sprites") {
            ok = ReadList(list, member, read.sprites, error);
        } else if (member == "audioClips") {
            // Decoding rewrites the entries just read, so it has to come second and is skipped
            // when the list itself was refused.
            ok = ReadList(list, member, read.audioClips, error) && DecodeSounds(read.audioClips, error);
        } else if (member == "textAssets") {
            ok = ReadList(list, member, read.textAssets, error);
        } else if (member == "uobjects") {
            ok = ReadList(list, member, read.uobjects, error);
        } else if (member == "values") {
            if (list.kind != engine::TemplateValue::Kind::Array) {
                error = "\"values\" is not an array";
                return false;
            }
            // Strings are appended straight into the working record, so the entries copied from
            // `into` must go first.
            read.values.clear();
            for (std::size_t k = 0; k < list.items.size(); ++k) {
                auto text = list.items[k].kind == engine::TemplateValue::Kind::Scalar ? list.items[k].scalar.AsString()
                                                                                        : std::nullopt;
                if (!text) {
                    error = "\"values[" + std::to_string(k) + "]\" is not a string";
                    return false;
                }
                read.values.push_back(*text);
            }
            ok = true;
        } else {
            error = "unknown member \"" + member + "\"";
        }
        if (!ok) return false;
    }
    into = std::move(read);
    return true;
}

namespace {

template <class T>
void AddIds(const std::vector<engine::Handle<T>>& list, std::vector<engine::InstanceId>& into) {
    for (const auto& handle : list) {
        // Tests the id, not whether the object is alive, so a dead handle that still carries an id
        // is reported too.
        if (handle.Id() != engine::kNoInstance) into.push_back(handle.Id());
    }
}

}  // namespace

void AssetsRef::CollectReferences(std::vector<engine::InstanceId>& into) const {
    AddIds(luaComps, into);
    AddIds(gameObjects, into);
    AddIds(textures, into);
    AddIds(materials, into);
    AddIds(sprites, into);
    AddIds(audioClips, into);
    AddIds(textAssets, into);
    AddIds(uobjects, into);
}

namespace {

template <class T>
void RemapAll(std::vector<engine::Handle<T>>& handles, const engine::CopyMap& map) {
    for (auto& handle : handles) {
        // An id missing from the map lies outside the copied subtree, and its handle goes on
        // pointing at the original object.
        if (auto it = map.find(handle.Id()); it != map.end()) handle = engine::Handle<T>(it->second);
    }
}

}  // namespace

AssetsRef AssetsRef::CopyOf(const AssetsRef& original, const engine::CopyMap& map) {
    // Only the three lists below are remapped; textures, materials, sprites, sounds and text
    // assets stay shared with the original.
    AssetsRef copy = original;
    RemapAll(copy.luaComps, map);
    RemapAll(copy.gameObjects, map);
    RemapAll(copy.uobjects, map);
    return copy;
}

}  // namespace hub

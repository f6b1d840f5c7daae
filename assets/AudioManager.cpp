/*
 * Plays sounds through audio sources: one looping source on the manager's own object for
 * background music, and a new child object for each effect or tracked piece. A request by path
 * first turns into a clip, at once from the built-in store or through a routine from files, and
 * then joins the overload that takes a clip. Decoded clips are cached for reuse. Tracked music is
 * held in two maps, by id and by path, which the stop methods must keep in step; effects are in
 * neither and are removed by timed routines.
 */
#include "assets/AudioManager.hpp"

#include "assets/PathUtil.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/audio/AudioClipRequest.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/packs/AudioAsset.hpp"
#include "engine/packs/BuiltinResources.hpp"

#include <filesystem>
#include <random>

namespace hub {

namespace {

// Compared with the master volume, not the effect's own, so an effect requested at volume 0 still
// gets a source and plays.
constexpr float kSilentVolume = 0.01f;

}  // namespace

// Hyphens go in before digits 8, 12, 16 and 20, which gives the 8-4-4-4-12 grouping. The variant
// digit keeps two random bits: a drawn 14 gives 14 & 3 = 2, then 8 | 2 = 10, written "a".
std::string AudioManager::NewGuid() {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        int digit = static_cast<int>(random() & 0xF);
        if (i == 12) digit = 4;                 // version 4: random
        if (i == 16) digit = 8 | (digit & 3);   // the standard variant
        id += kHex[digit];
    }
    return id;
}

// Reuses a source already on the object. Because this one isn't on a child, StopAll can destroy
// every child and leave background music playing.
void AudioManager::OnManagerCreate() {
    auto* source = GetSceneObject().GetComponent<engine::AudioSource>();
    if (!source) source = &GetSceneObject().AddComponent<engine::AudioSource>();
    source->loop = true;
    source->playOnCreate = false;
    m_musicAS = source;
}

float AudioManager::volume() const { return engine::AudioListener::Volume(); }
void AudioManager::setVolume(float value) { engine::AudioListener::SetVolume(value); }

float AudioManager::bgMusicVolume() const { return m_musicAS ? m_musicAS->volume : 0.0f; }
void AudioManager::setBgMusicVolume(float value) {
    if (auto* bg = m_musicAS.Get()) bg->volume = value;
}

// Returns the cached clip while the store still yields the same encoded asset. If that asset has
// been replaced, the old clip is destroyed and the new data decoded.
engine::AudioClip* AudioManager::LoadBuiltin(const std::string& path) {
    auto* asset = engine::BuiltinResources::Load<engine::AudioAsset>(path);
    if (!asset) return nullptr;
    // This adds an empty entry for a new path, which is why a failed decode has to erase it below.
    Decoded& decoded = clips_[path];
    if (decoded.clip && decoded.source.Get() == asset) return decoded.clip.Get();
    if (auto* stale = decoded.clip.Get()) engine::AssetStore::Destroy(stale->GetInstanceId());
    std::string problem;
    auto clip = engine::AudioClip::FromAsset(*asset, problem);
    if (!clip) {
        engine::Log::Error("AudioManager: " + path + ": " + problem);
        clips_.erase(path);
        return nullptr;
    }
    decoded.source = asset;
    // The asset store takes the clip over; the cache keeps only a handle, which is checked before
    // each reuse.
    decoded.clip = &static_cast<engine::AudioClip&>(engine::AssetStore::Add(std::move(clip)));
    return decoded.clip.Get();
}

// The search path is simply put in front, with no separator added: "sound/" and "click" give
// "sound/click".
void AudioManager::LoadSound(const std::string& resourcePath, bool useSearchPath, ClipCallback then) {
    const std::string path = (useSearchPath ? searchPath : std::string()) + resourcePath;
    if (loadPath == LoadPath::Resources) {
        then(LoadBuiltin(path));
        return;
    }
    StartRoutine(LoadFromFiles(path, std::move(then)));
}

// Path and callback are taken by value because the routine outlives the call that started it.
engine::Routine AudioManager::LoadFromFiles(std::string path, ClipCallback then) {
    const bool persistent = std::filesystem::exists(engine::Application::Folders().persistentData + "/" + path);
    // The URL is also the cache key, so a persistent file that appears later is loaded afresh
    // instead of being answered with the packaged clip.
    const std::string url = (persistent ? PathUtil::persistentDataPath() : PathUtil::streamingAssetPath()) + path;
    if (auto found = clips_.find(url); found != clips_.end() && found->second.clip) {
        then(found->second.clip.Get());
        co_return;
    }
    engine::AudioClipRequest request(url);
    co_await engine::WaitFor(request);
    // On failure the callback isn't run, so the warning here is the only sign the caller gets.
    if (const std::string error = request.Error(); !error.empty()) {
        engine::Log::Warning("Sound not found: " + error);
        co_return;
    }
    if (auto* clip = request.GetAudioClip()) {
        // File sounds have no encoded asset to compare with, so the source stays empty.
        clips_[url] = Decoded{{}, clip};
        then(clip);
    }
}

void AudioManager::PlaySoundEffect(const std::string& resourcePath, float effectVolume, float delay, bool useSearchPath) {
    if (volume() < kSilentVolume) return;
    const bool builtin = loadPath == LoadPath::Resources;
    // The load path is noted at the time of the request, since it may change before a file
    // arrives.
    LoadSound(resourcePath, useSearchPath, [this, resourcePath, effectVolume, delay, builtin](engine::AudioClip* clip) {
        if (!clip) {
            if (builtin) engine::Log::Warning("Sound not found: " + resourcePath);
            return;
        }
        // The clip's name becomes the name of the object that plays it, and StopSoundEffect
        // searches by that name.
        clip->SetName(resourcePath);
        PlaySoundEffect(clip, effectVolume, delay);
    });
}

// Builds the child object and its source but doesn't start it; the caller decides when to play.
engine::AudioSource& AudioManager::NewSource(const std::string& name, engine::AudioClip& clip, float sourceVolume, bool loop,
                                             bool dontDestroy) {
    auto& object = engine::SceneObject::Create(name);
    if (dontDestroy) engine::KeepAcrossScenes(object);
    object.GetTransform().SetParent(&GetTransform());
    object.GetTransform().SetPosition(engine::Vector3(0, 0, 0));
    auto& source = object.AddComponent<engine::AudioSource>();
    source.loop = loop;
    source.volume = sourceVolume;
    source.clip = &clip;
    return source;
}

// The master volume is tested again here because it may have dropped while a file was loading.
// With a delay of 0.5 s and a clip of 2 s, the sound starts at 0.5 s and its object is destroyed
// at about 2.5 s.
void AudioManager::PlaySoundEffect(engine::AudioClip* clip, float effectVolume, float delay) {
    if (!clip || volume() < kSilentVolume) return;
    auto& source = NewSource(clip->Name(), *clip, effectVolume, false, false);
    if (delay <= 0.0f) {
        source.Play();
        StartRoutine(DestroyAfter(&source.GetSceneObject(), clip->Length()));
    } else {
        StartRoutine(PlayLater(&source, delay));
    }
}

// The source is held by handle because a stop call can destroy it during either wait, so it is
// looked up again after each one.
engine::Routine AudioManager::PlayLater(engine::Handle<engine::AudioSource> source, float delay) {
    co_await engine::WaitSeconds(delay);
    auto* playing = source.Get();
    if (!playing) co_return;
    playing->Play();
    const double length = playing->clip ? playing->clip->Length() : 0.0;
    const engine::Handle<engine::SceneObject> object(&playing->GetSceneObject());
    co_await engine::WaitSeconds(length);
    if (auto* gone = object.Get()) engine::Destroy(*gone);
}

engine::Routine AudioManager::DestroyAfter(engine::Handle<engine::SceneObject> object, double seconds) {
    co_await engine::WaitSeconds(seconds);
    if (auto* gone = object.Get()) engine::Destroy(*gone);
}

// Walks the manager's descendants level by level and removes the first non-looping source whose
// object name contains the text, so one call stops at most one sound. "click" also matches
// "ui/click2", and an empty text matches any name.
void AudioManager::StopSoundEffect(const std::string& resourcePath) {
    std::vector<engine::Transform*> pending(GetTransform().Children().begin(), GetTransform().Children().end());
    while (!pending.empty()) {
        engine::Transform* node = pending.front();
        pending.erase(pending.begin());
        for (auto* source : node->GetSceneObject().GetComponents<engine::AudioSource>()) {
            if (!source->loop && node->GetSceneObject().Name().find(resourcePath) != std::string::npos) {
                engine::Destroy(node->GetSceneObject());
                return;
            }
        }
        pending.insert(pending.end(), node->Children().begin(), node->Children().end());
    }
}

// Registers the source under a new id, where it stays until it is stopped or CleanUp finds it
// finished.
AudioManager::Id AudioManager::PlayMusic(engine::AudioClip* clip, float musicVolume, bool isLoop, bool dontDestroy) {
    if (!clip) return std::nullopt;
    const std::string id = NewGuid();
    auto& source = NewSource("Music_" + id, *clip, musicVolume, isLoop, dontDestroy);
    source.Play();
    m_musicAudio[id] = &source;
    return id;
}

AudioManager::Id AudioManager::PlayMusic(const std::string& resourcePath, float musicVolume, bool isLoop, bool dontDestroy,
                                         bool useSearchPath) {
    if (resourcePath.empty()) {
        engine::Log::Warning("PlayMusic got Null or empty resourcePath");
        return std::nullopt;
    }
    // The key is the path as passed in, without the search path. A live source is reused: if it is
    // playing nothing changes, and if it has stopped it restarts with the new loop setting but its
    // old volume.
    if (auto found = m_musicPathAudio.find(resourcePath); found != m_musicPathAudio.end() && found->second) {
        engine::AudioSource* source = found->second.Get();
        if (!source->IsPlaying()) {
            source->loop = isLoop;
            source->Play();
        }
        // The path map holds no ids, so the id is found by looking for the same source in the
        // other map.
        for (const auto& [id, held] : m_musicAudio) {
            if (held.Get() == source) return id;
        }
        return std::nullopt;
    }
    Id result;
    LoadSound(resourcePath, useSearchPath, [&, this, resourcePath, musicVolume, isLoop, dontDestroy, sync = loadPath == LoadPath::Resources](
                                              engine::AudioClip* clip) {
        if (!clip) return;
        Id id = PlayMusic(clip, musicVolume, isLoop, dontDestroy);
        // The id is certain to be set, as the clip was checked above and the overload returns
        // nothing only for a null clip.
        m_musicPathAudio[resourcePath] = m_musicAudio[*id];
        // `result` lives only while the call runs, which is when the store answers at once.
        if (sync) result = id;
    });
    return result;
}

// Removes the source from both maps before its object is destroyed. An unknown id does nothing; if
// the source is already gone, only the id entry is dropped.
void AudioManager::StopMusicByGUID(const std::string& id) {
    const auto found = m_musicAudio.find(id);
    if (found == m_musicAudio.end()) return;
    if (auto* source = found->second.Get()) {
        source->Stop();
        for (auto it = m_musicPathAudio.begin(); it != m_musicPathAudio.end(); ++it) {
            if (it->second.Get() == source) {
                m_musicPathAudio.erase(it);
                break;
            }
        }
        engine::Destroy(source->GetSceneObject());
    }
    m_musicAudio.erase(id);
}

// The mirror of StopMusicByGUID, starting from the path map.
void AudioManager::StopMusicByPath(const std::string& path) {
    const auto found = m_musicPathAudio.find(path);
    if (found == m_musicPathAudio.end()) return;
    if (auto* source = found->second.Get()) {
        source->Stop();
        for (auto it = m_musicAudio.begin(); it != m_musicAudio.end(); ++it) {
            if (it->second.Get() == source) {
                m_musicAudio.erase(it);
                break;
            }
        }
        engine::Destroy(source->GetSceneObject());
    }
    m_musicPathAudio.erase(path);
}

engine::AudioSource* AudioManager::GetMusicByGUID(const std::string& id) const {
    const auto found = m_musicAudio.find(id);
    return found == m_musicAudio.end() ? nullptr : found->second.Get();
}

engine::AudioSource* AudioManager::GetMusicByPath(const std::string& path) const {
    const auto found = m_musicPathAudio.find(path);
    return found == m_musicPathAudio.end() ? nullptr : found->second.Get();
}

void AudioManager::OnPhysicsStep() {
    if (!m_musicAudio.empty()) CleanUp();
}

void AudioManager::CleanUp() {
    m_removeGuids.clear();
    for (const auto& [id, held] : m_musicAudio) {
        const engine::AudioSource* source = held.Get();
        // A looping piece is kept even when it isn't playing, so PlayMusic can restart it by path.
        if (!source || (!source->loop && !source->IsPlaying())) m_removeGuids.push_back(id);
    }
    // Stopping erases from the map walked above, so the ids are copied out first and handled after
    // that loop.
    for (const std::string& id : m_removeGuids) StopMusicByGUID(id);
}

void AudioManager::PlayBgMusic(const std::string& resourcePath, bool isContinue, bool useSearchPath) {
    LoadSound(resourcePath, useSearchPath, [this, isContinue](engine::AudioClip* clip) { PlayBgMusic(clip, isContinue); });
}

// A null clip leaves the present music alone. With isContinue set, asking again for the clip that
// is already playing doesn't restart it.
void AudioManager::PlayBgMusic(engine::AudioClip* clip, bool isContinue) {
    engine::AudioSource* bg = m_musicAS.Get();
    if (!clip || !bg) return;
    if (isContinue && bg->clip.Get() == clip && bg->IsPlaying()) return;
    bg->clip = clip;
    bg->Play();
}

void AudioManager::StopBgMusic() {
    if (auto* bg = m_musicAS.Get()) bg->Stop();
}

void AudioManager::StopAll(bool stopBgMusic) {
    for (const auto& [id, held] : m_musicAudio) {
        if (auto* source = held.Get()) {
            source->Stop();
            engine::Destroy(source->GetSceneObject());
        }
    }
    m_musicAudio.clear();
    m_musicPathAudio.clear();
    // Sound effects are in neither map, so they are reached here as children of the manager.
    for (engine::Transform* child : GetTransform().Children()) engine::Destroy(child->GetSceneObject());
    if (stopBgMusic) StopBgMusic();
}

}  // namespace hub

#pragma once

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/ManagerSingleton.hpp"
#include "engine/core/Routine.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hub {

// Where sounds named by path come from.
enum class LoadPath {
    Resources = 0,        // the built-in resource store
    StreamingAssets = 1,  // files: the persistent copy first, else the packaged folder
};

// Plays the background music, tracked music (by a generated id and by path) and sound effects
// that remove themselves when they end. One instance, on the persistent object "[AudioManager]";
// every sound plays on a child of it.
class AudioManager : public engine::ManagerSingleton<AudioManager> {
public:
    static constexpr std::string_view kClassName = "AudioManager";
    using Id = std::optional<std::string>;

    LoadPath loadPath = LoadPath::Resources;
    std::string searchPath;

    // The master volume of all sound; below 0.01 no sound effect starts.
    float volume() const;
    void setVolume(float value);
    float bgMusicVolume() const;
    void setBgMusicVolume(float value);
    engine::AudioSource* BgmAudioSource() const { return m_musicAS.Get(); }

    void PlaySoundEffect(const std::string& resourcePath, float volume = 1.0f, float delay = 0.0f, bool useSearchPath = true);
    void PlaySoundEffect(engine::AudioClip* clip, float volume = 1.0f, float delay = 0.0f);
    void StopSoundEffect(const std::string& resourcePath);

    // The music's id, or nothing (no clip; a path loaded from files answers when it arrives).
    Id PlayMusic(const std::string& resourcePath, float volume = 1.0f, bool isLoop = true, bool dontDestroy = false,
                 bool useSearchPath = true);
    Id PlayMusic(engine::AudioClip* clip, float volume = 1.0f, bool isLoop = true, bool dontDestroy = false);
    void StopMusicByGUID(const std::string& id);
    void StopMusicByPath(const std::string& path);
    engine::AudioSource* GetMusicByGUID(const std::string& id) const;
    engine::AudioSource* GetMusicByPath(const std::string& path) const;

    void PlayBgMusic(const std::string& resourcePath, bool isContinue = true, bool useSearchPath = true);
    void PlayBgMusic(engine::AudioClip* clip, bool isContinue = true);
    void StopBgMusic();
    void StopAll(bool stopBgMusic = false);

    // A new music id: a random GUID, 32 lowercase hexadecimal digits as 8-4-4-4-12.
    static std::string NewGuid();

protected:
    void OnManagerCreate() override;
    void OnPhysicsStep() override;

private:
    using ClipCallback = std::function<void(engine::AudioClip*)>;

    // Resources: at once (null when missing); files: later, only when the sound arrives.
    void LoadSound(const std::string& resourcePath, bool useSearchPath, ClipCallback then);
    engine::AudioClip* LoadBuiltin(const std::string& path);
    engine::Routine LoadFromFiles(std::string path, ClipCallback then);
    engine::Routine PlayLater(engine::Handle<engine::AudioSource> source, float delay);
    engine::Routine DestroyAfter(engine::Handle<engine::SceneObject> object, double seconds);
    engine::AudioSource& NewSource(const std::string& name, engine::AudioClip& clip, float volume, bool loop, bool dontDestroy);
    void CleanUp();

    engine::Handle<engine::AudioSource> m_musicAS;
    std::map<std::string, engine::Handle<engine::AudioSource>> m_musicAudio;
    std::map<std::string, engine::Handle<engine::AudioSource>> m_musicPathAudio;
    std::vector<std::string> m_removeGuids;
    // Decoded once per address: built-in sounds by path (with the encoded asset they came
    // from), file sounds by URL.
    struct Decoded {
        engine::Handle<engine::AssetObject> source;
        engine::Handle<engine::AudioClip> clip;
    };
    std::map<std::string, Decoded> clips_;
};

}  // namespace hub

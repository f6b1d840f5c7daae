/*
 * Exposes the audio manager singleton to Lua. Its play and stop calls have trailing parameters
 * that may be left out, and a sound can be given as a path or as a clip, so each combination is a
 * small function with a fixed signature. The member table groups these functions under one script
 * name, where the arguments of the call tell them apart. PlayMusic hands an Id back to the script,
 * while PlaySoundEffect and PlayBgMusic return nothing.
 */
#include "assets/AudioManager.hpp"
#include "engine/lua/Binder.hpp"
#include "scripthost/ProgramBindings.hpp"

#include <optional>
#include <string>

namespace hub {

using namespace engine::lua;

namespace {

using Self = AudioManager;

AudioManager* Instance() { return AudioManager::Instance(); }

// The optional trailing parameters, one overload per count.
void Effect1(Self& m, const std::string& path) { m.PlaySoundEffect(path); }
// A middle parameter cannot be skipped: to set the delay a script passes the volume too, as in
// PlaySoundEffect("ui/tap", 1, 0.5), which fits Effect3.
void Effect2(Self& m, const std::string& path, float volume) { m.PlaySoundEffect(path, volume); }
void Effect3(Self& m, const std::string& path, float volume, float delay) { m.PlaySoundEffect(path, volume, delay); }
void Effect4(Self& m, const std::string& path, float volume, float delay, bool useSearchPath) {
    m.PlaySoundEffect(path, volume, delay, useSearchPath);
}
// The clip forms end at delay, since useSearchPath concerns how a path is resolved.
void ClipEffect1(Self& m, engine::AudioClip* clip) { m.PlaySoundEffect(clip); }
void ClipEffect2(Self& m, engine::AudioClip* clip, float volume) { m.PlaySoundEffect(clip, volume); }
void ClipEffect3(Self& m, engine::AudioClip* clip, float volume, float delay) { m.PlaySoundEffect(clip, volume, delay); }
// The PlayMusic wrappers pass the manager's Id through; one that dropped it would leave the script
// with nil.
Self::Id PathMusic1(Self& m, const std::string& path) { return m.PlayMusic(path); }
Self::Id PathMusic2(Self& m, const std::string& path, float volume) { return m.PlayMusic(path, volume); }
// PlayMusic(path, 0.8, true) fits this form and leaves dontDestroy and useSearchPath to the
// manager's defaults.
Self::Id PathMusic3(Self& m, const std::string& path, float volume, bool loop) { return m.PlayMusic(path, volume, loop); }
Self::Id PathMusic4(Self& m, const std::string& path, float volume, bool loop, bool dontDestroy) {
    return m.PlayMusic(path, volume, loop, dontDestroy);
}
Self::Id PathMusic5(Self& m, const std::string& path, float volume, bool loop, bool dontDestroy, bool useSearchPath) {
    return m.PlayMusic(path, volume, loop, dontDestroy, useSearchPath);
}
// The second parameter of PlayBgMusic is the isContinue flag, where PlayMusic has the volume, so
// the two calls do not take interchangeable arguments.
void ClipBg1(Self& m, engine::AudioClip* clip) { m.PlayBgMusic(clip); }
void ClipBg2(Self& m, engine::AudioClip* clip, bool isContinue) { m.PlayBgMusic(clip, isContinue); }
void Bg1(Self& m, const std::string& path) { m.PlayBgMusic(path); }
void Bg2(Self& m, const std::string& path, bool isContinue) { m.PlayBgMusic(path, isContinue); }
void Bg3(Self& m, const std::string& path, bool isContinue, bool useSearchPath) {
    m.PlayBgMusic(path, isContinue, useSearchPath);
}
// Clip counterparts of PathMusic1 to PathMusic4; the fifth has none because a clip needs no search
// path.
Self::Id Music1(Self& m, engine::AudioClip* clip) { return m.PlayMusic(clip); }
Self::Id Music2(Self& m, engine::AudioClip* clip, float volume) { return m.PlayMusic(clip, volume); }
Self::Id Music3(Self& m, engine::AudioClip* clip, float volume, bool loop) { return m.PlayMusic(clip, volume, loop); }
Self::Id Music4(Self& m, engine::AudioClip* clip, float volume, bool loop, bool dontDestroy) {
    return m.PlayMusic(clip, volume, loop, dontDestroy);
}
// Leaves the treatment of background music to the manager's default, while StopAll1 states it.
void StopAll0(Self& m) { m.StopAll(); }
void StopAll1(Self& m, bool stopBgMusic) { m.StopAll(stopBgMusic); }

// Overloads sharing a name must differ in argument count or type: PlaySoundEffect with two
// arguments is Effect2 for a path and ClipEffect2 for a clip. A new optional parameter on the
// native side stays out of scripts' reach until it gets a wrapper and a place in this list.
// BgmAudioSource has a getter alone, while both volumes can also be set.
constexpr Member kMembers[] = {
    Method<&Effect1, &Effect2, &Effect3, &Effect4, &ClipEffect1, &ClipEffect2, &ClipEffect3>("PlaySoundEffect"),
    Method<&Self::StopSoundEffect>("StopSoundEffect"),
    Method<&PathMusic1, &PathMusic2, &PathMusic3, &PathMusic4, &PathMusic5, &Music1, &Music2, &Music3, &Music4>(
        "PlayMusic"),
    Method<&Self::StopMusicByGUID>("StopMusicByGUID"),
    Method<&Self::StopMusicByPath>("StopMusicByPath"),
    Method<&Self::GetMusicByGUID>("GetMusicByGUID"),
    Method<&Self::GetMusicByPath>("GetMusicByPath"),
    Method<&Bg1, &Bg2, &Bg3, &ClipBg1, &ClipBg2>("PlayBgMusic"),
    Method<&Self::StopBgMusic>("StopBgMusic"),
    Method<&StopAll0, &StopAll1>("StopAll"),
    Field<&Self::loadPath>("loadPath"),
    Field<&Self::searchPath>("searchPath"),
    StaticProperty<&Instance>("Instance"),
    Property<&Self::BgmAudioSource>("BgmAudioSource"),
    Property<&Self::volume, &Self::setVolume>("volume"),
    Property<&Self::bgMusicVolume, &Self::setBgMusicVolume>("bgMusicVolume"),
    End(),
};

}  // namespace

void OpenAudioManager(LuaState& lua) {
    RegisterClass<Self, engine::Behaviour>(lua, "PuloUtils", "AudioManager", kMembers);
}

}  // namespace hub

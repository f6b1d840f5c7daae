/*
 * Checks the audio manager against real WAV files written to a temporary folder. The fixture fills
 * the Resources folder before a test body runs; the tests then start and stop sounds and step the
 * player, since a sound's end shows after frames have run. What is playing is read from the
 * manager's child objects, from its lookups by id and by path, and from the background source,
 * which is not among those children. The last test switches to loading from folders, where sounds
 * arrive later and have to be waited for.
 */
#include "assets/AudioManager.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "tests/engine/audio/SoundFixtures.hpp"
#include "tests/support/NetworkFixture.hpp"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <regex>
#include <set>

namespace hub::test {
namespace {

namespace fs = std::filesystem;

class AudioManagerTest : public NetworkFixture {
protected:
    AudioManagerTest() {
        // 0.2 s effects and music, 1 s for the background.
        Sound(temp / "app" / "Resources" / "sfx" / "click.wav", 0.2);
        Sound(temp / "app" / "Resources" / "sfx" / "boom.wav", 0.2);
        Sound(temp / "app" / "Resources" / "music" / "theme.wav", 0.2);
        Sound(temp / "app" / "Resources" / "music" / "bg.wav", 1.0);
        Sound(temp / "app" / "Resources" / "music" / "bg2.wav", 1.0);
    }
    // Folders are made first because the path may lie in one that no earlier call has created.
    static void Sound(const fs::path& path, double seconds) {
        fs::create_directories(path.parent_path());
        WriteSound(path, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, seconds, 0.5});
    }
    AudioManager& Manager() { return *AudioManager::Instance(); }
    // An effect or a piece of music plays on a child of its own, so this list shows the live
    // sounds. The background source adds no name here: an empty list still allows background music
    // to be playing.
    std::vector<std::string> ChildNames() {
        std::vector<std::string> names;
        for (auto* child : Manager().GetTransform().Children()) names.push_back(child->GetSceneObject().Name());
        return names;
    }
    static constexpr double kDt = 1.0 / 60.0;
};

TEST_F(AudioManagerTest, TheManagerHasItsObjectAndALoopingBackgroundSource) {
    auto& manager = Manager();
    EXPECT_EQ(manager.GetSceneObject().Name(), "[AudioManager]");
    ASSERT_NE(manager.BgmAudioSource(), nullptr);
    EXPECT_TRUE(manager.BgmAudioSource()->loop);
    EXPECT_FALSE(manager.BgmAudioSource()->IsPlaying());
    manager.setBgMusicVolume(0.25f);
    EXPECT_EQ(manager.bgMusicVolume(), 0.25f);
    manager.setVolume(0.5f);
    EXPECT_EQ(engine::AudioListener::Volume(), 0.5f);
    // regex_match needs the whole string to fit, so extra characters around the lower-case
    // 8-4-4-4-12 form fail too.
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    // The set drops repeats, so a size of 100 at the end means that no two ids were equal.
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string id = AudioManager::NewGuid();
        EXPECT_TRUE(std::regex_match(id, guid)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST_F(AudioManagerTest, AnEffectPlaysOnItsOwnChildAndGoesAfterItsLength) {
    Manager().PlaySoundEffect("sfx/click");
    ASSERT_EQ(ChildNames(), std::vector<std::string>{"sfx/click"});
    auto* source = Manager().GetTransform().GetChild(0)->GetSceneObject().GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(source->loop);
    // The click lasts 12 frames of 1/60 s; two more leave room for the removal of its object.
    Frames(14);  // 0.233 s
    EXPECT_TRUE(ChildNames().empty());

    Manager().PlaySoundEffect("sfx/none");
    EXPECT_TRUE(ChildNames().empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Sound not found: sfx/none"));
}

TEST_F(AudioManagerTest, AlmostSilentMasterVolumeStartsNoEffect) {
    Manager().setVolume(0.005f);
    // The click file exists, so the low master volume is what keeps the child from being made.
    Manager().PlaySoundEffect("sfx/click");
    EXPECT_TRUE(ChildNames().empty());
}

TEST_F(AudioManagerTest, ADelayedEffectWaitsThenPlaysItsLength) {
    Manager().PlaySoundEffect("sfx/click", 1.0f, 0.5f);
    // The child is there from the start of the wait and stays silent until the delay is over.
    ASSERT_EQ(ChildNames().size(), 1u);
    auto* source = Manager().GetTransform().GetChild(0)->GetSceneObject().GetComponent<engine::AudioSource>();
    EXPECT_FALSE(source->IsPlaying());
    // 31 frames are 0.517 s, just past the 0.5 s delay. The 14 after them bring the total to 0.75
    // s, past the 0.7 s at which the sound ends.
    Frames(31);
    EXPECT_TRUE(source->IsPlaying());
    Frames(14);
    EXPECT_TRUE(ChildNames().empty());
}

TEST_F(AudioManagerTest, StopSoundEffectStopsOneMatchingEffect) {
    Manager().PlaySoundEffect("sfx/click");
    Manager().PlaySoundEffect("sfx/click");
    Manager().PlaySoundEffect("sfx/boom");
    // "click" is just a part of "sfx/click" and still matches it. Two effects fit and one must
    // survive, so one call ends a single effect.
    Manager().StopSoundEffect("click");
    Frames(1);
    auto names = ChildNames();
    // Sorted so that the check depends neither on child order nor on which click was stopped.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"sfx/boom", "sfx/click"}));
}

TEST_F(AudioManagerTest, MusicByPathIsTrackedOnceAndFinishedMusicCleansItselfUp) {
    auto id = Manager().PlayMusic("music/theme", 0.7f, false);
    ASSERT_TRUE(id);
    // Asking again for a path that is playing returns the id in use and adds no second child. The
    // volume read below is still the 0.7 of the first call.
    EXPECT_EQ(Manager().PlayMusic("music/theme"), id);
    EXPECT_EQ(ChildNames(), std::vector<std::string>{"Music_" + *id});
    ASSERT_NE(Manager().GetMusicByGUID(*id), nullptr);
    EXPECT_EQ(Manager().GetMusicByGUID(*id), Manager().GetMusicByPath("music/theme"));
    EXPECT_EQ(Manager().GetMusicByGUID(*id)->volume, 0.7f);
    Frames(16);  // past its 0.2 s, and a fixed step after
    EXPECT_EQ(Manager().GetMusicByGUID(*id), nullptr);
    EXPECT_EQ(Manager().GetMusicByPath("music/theme"), nullptr);
    EXPECT_TRUE(ChildNames().empty());

    EXPECT_EQ(Manager().PlayMusic(""), std::nullopt);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "PlayMusic got Null or empty resourcePath"));
    EXPECT_EQ(Manager().PlayMusic("music/none"), std::nullopt);
    // Unknown ids and paths are accepted quietly; the test just needs these calls to return.
    Manager().StopMusicByGUID("no-such-id");
    Manager().StopMusicByPath("no/such/path");
}

// Each track is stopped by one key and looked up by the other, so an entry left behind in the
// second map would show. The lookups are empty at once, while the children are checked after a
// frame.
TEST_F(AudioManagerTest, StoppingMusicByIdOrPathRemovesItFromBothMaps) {
    auto a = Manager().PlayMusic("music/theme");
    auto b = Manager().PlayMusic("music/bg");
    ASSERT_TRUE(a && b);
    Manager().StopMusicByGUID(*a);
    EXPECT_EQ(Manager().GetMusicByPath("music/theme"), nullptr);
    Manager().StopMusicByPath("music/bg");
    EXPECT_EQ(Manager().GetMusicByGUID(*b), nullptr);
    Frames(1);
    EXPECT_TRUE(ChildNames().empty());
}

TEST_F(AudioManagerTest, BackgroundMusicContinuesOrRestarts) {
    auto& manager = Manager();
    manager.PlayBgMusic("music/bg");
    auto* bg = manager.BgmAudioSource();
    ASSERT_TRUE(bg->IsPlaying());
    const engine::AudioClip* first = bg->clip.Get();
    Frames(30);
    // After 30 frames the position is 0.5 s. With the same clip, true leaves it there and false
    // sends it back to zero.
    manager.PlayBgMusic("music/bg", true);
    EXPECT_NEAR(bg->Time(), 0.5, 1e-3);
    manager.PlayBgMusic("music/bg", false);
    EXPECT_EQ(bg->Time(), 0.0);
    // Six frames move the position off zero, so the zero after the switch shows that a different
    // clip starts over even with true.
    Frames(6);
    manager.PlayBgMusic("music/bg2", true);
    EXPECT_NE(bg->clip.Get(), first);
    EXPECT_EQ(bg->Time(), 0.0);
    manager.StopBgMusic();
    EXPECT_FALSE(bg->IsPlaying());
}

TEST_F(AudioManagerTest, StopAllEndsEverySoundButTheBackgroundUnlessAsked) {
    auto& manager = Manager();
    manager.PlayBgMusic("music/bg");
    auto id = manager.PlayMusic("music/theme");
    manager.PlaySoundEffect("sfx/click");
    manager.PlaySoundEffect("sfx/boom", 1.0f, 2.0f);
    manager.StopAll();
    Frames(1);
    EXPECT_TRUE(ChildNames().empty());
    EXPECT_EQ(manager.GetMusicByGUID(*id), nullptr);
    EXPECT_EQ(manager.GetMusicByPath("music/theme"), nullptr);
    EXPECT_TRUE(manager.BgmAudioSource()->IsPlaying());
    manager.StopAll(true);
    EXPECT_FALSE(manager.BgmAudioSource()->IsPlaying());
    // An effect that outlived StopAll would play from 2.0 to 2.2 s. With the frame above, 131
    // frames have run, which is 2.18 s, so its child would still be there to see.
    Frames(130);  // the delayed effect's wait ends on nothing
    EXPECT_TRUE(ChildNames().empty());
}

TEST_F(AudioManagerTest, FilesComeFromThePersistentCopyFirstThenThePackagedFolder) {
    Sound(temp / "data" / "snd" / "a.wav", 0.2);
    Sound(temp / "content" / "snd" / "a.wav", 0.5);  // the packaged copy is longer: tells them apart
    Sound(temp / "content" / "snd" / "b.wav", 0.5);
    auto& manager = Manager();
    manager.loadPath = LoadPath::StreamingAssets;
    manager.searchPath = "snd/";
    // Folder loads finish later, so there is no id to return yet although the music will play. It
    // is then found by the path passed in, without the search prefix.
    EXPECT_EQ(manager.PlayMusic("a.wav"), std::nullopt);
    EXPECT_EQ(manager.PlayMusic("b.wav"), std::nullopt);
    ASSERT_TRUE(PumpUntil([&] { return manager.GetMusicByPath("a.wav") && manager.GetMusicByPath("b.wav"); }));
    EXPECT_NEAR(manager.GetMusicByPath("a.wav")->clip->Length(), 0.2, 1e-6);
    EXPECT_NEAR(manager.GetMusicByPath("b.wav")->clip->Length(), 0.5, 1e-6);

    manager.PlaySoundEffect("missing.wav");
    ASSERT_TRUE(PumpUntil([&] { return log.Contains(engine::LogType::Warning, "Sound not found: "); }));
    EXPECT_FALSE(log.Contains("Sound not found: missing.wav"));  // the request's error, not the path
}

}  // namespace
}  // namespace hub::test

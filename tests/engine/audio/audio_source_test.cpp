/*
 * Drives audio sources on the silent device, where time moves only when a test runs frames. What a
 * source does is read from IsPlaying and Time, and what reaches the output from the device's
 * meter. The tests go from how long a clip plays, through stopping, pausing and volume, to what
 * happens when a clip, a source or the whole player goes away. Checks on an ending look one frame
 * before and one frame after the expected moment, so rounding within a frame cannot decide them.
 */
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioTypes.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "tests/engine/audio/AudioFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::AudioListener;

class AudioSourceTest : public hub::test::AudioFixture {};

TEST_F(AudioSourceTest, APlayedClipReadsPlayingForItsLengthOnThePlayersClock) {
    struct Case {
        const char* what;
        bool loop;
        float pitch;
        double endsAfter;  // seconds; 0: never
    };
    for (const Case& c : {Case{"once", false, 1.0f, 0.5}, Case{"looping", true, 1.0f, 0.0}, Case{"double speed", false, 2.0f, 0.25},
                          Case{"held at pitch 0", false, 0.0f, 0.0}}) {
        SCOPED_TRACE(c.what);
        auto& source = Source(Constant(0.5f, 0.5));
        source.loop = c.loop;
        source.pitch = c.pitch;
        source.Play();
        // Cases that never end are watched for 2 s, four times the clip's length, so the loop has
        // to wrap several times.
        const double until = c.endsAfter > 0 ? c.endsAfter : 2.0;
        Frames(FramesFor(until) - 1);
        EXPECT_TRUE(source.IsPlaying());
        Frames(2);
        EXPECT_EQ(source.IsPlaying(), c.endsAfter == 0.0);
        // A looping or held source would still be playing during the next case.
        engine::DestroyImmediate(source.GetSceneObject());
    }
}

TEST_F(AudioSourceTest, AOneShotEndsOnItsOwnAndStopEndsEverything) {
    auto& clip = Constant(0.25f, 0.3);
    auto& source = Source(clip);
    // Play was not called, so IsPlaying has to count one-shots as well as the main clip.
    source.PlayOneShot(&clip);
    EXPECT_TRUE(source.IsPlaying());
    Frames(FramesFor(0.3) + 1);
    EXPECT_FALSE(source.IsPlaying());

    // With a looping clip and a one-shot sounding together, Stop has to end both and also rewind
    // the playhead to 0.
    source.loop = true;
    source.Play();
    source.PlayOneShot(&clip);
    Frames(3);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0);
}

TEST_F(AudioSourceTest, PausingAllHoldsEveryPlayheadUntilResumed) {
    auto& source = Source(Constant(0.5f, 0.5));
    source.Play();
    Frames(12);  // 0.2 s
    const double at = source.Time();
    EXPECT_NEAR(at, 0.2, 1e-3);
    AudioListener::SetPaused(true);
    const auto before = Device().Meter().Samples();
    Frames(60);
    EXPECT_EQ(source.Time(), at);
    EXPECT_TRUE(source.IsPlaying());
    // The clock still runs: the device is given silence for the paused second.
    EXPECT_EQ(Device().Meter().Samples() - before, 44100 * 2);
    AudioListener::SetPaused(false);
    // 0.2 s of the 0.5 s clip had played before the pause, so 0.3 s must be left however long the
    // pause was.
    Frames(FramesFor(0.3) - 1);
    EXPECT_TRUE(source.IsPlaying());
    Frames(2);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PausingOneSourceHoldsItAndUnpausingGoesOn) {
    auto& source = Source(Constant(0.5f, 0.5));
    source.Play();
    Frames(6);
    source.Pause();
    const double at = source.Time();
    Frames(30);
    // A source paused on its own reads as not playing, unlike one held by the paused listener,
    // which still does.
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), at);
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    Frames(6);
    EXPECT_NEAR(source.Time(), at + 0.1, 1e-3);
}

TEST_F(AudioSourceTest, VolumesMultiplyAndMuteSilencesWithoutHoldingThePlayhead) {
    struct Case {
        float source;
        float listener;
        bool mute;
        double peak;
    };
    // The expected peak is the clip's 0.5 times both volumes, so 0.5 x 0.5 x 0.5 = 0.125. A source
    // volume of 3 gives the same peak as 1, which shows that it is capped.
    for (const Case& c : {Case{1.0f, 1.0f, false, 0.5}, Case{0.5f, 0.5f, false, 0.125}, Case{1.0f, 0.0f, false, 0.0},
                          Case{1.0f, 1.0f, true, 0.0}, Case{3.0f, 1.0f, false, 0.5}}) {
        SCOPED_TRACE(testing::Message() << c.source << " x " << c.listener << (c.mute ? " muted" : ""));
        // The peak is a maximum over the meter's life, so the first case's 0.5 would hide the
        // quieter ones after it.
        engine::AudioMixer::Current().SetDevice(nullptr);  // a fresh meter
        AudioListener::SetVolume(c.listener);
        auto& source = Source(Constant(0.5f, 1.0));
        source.volume = c.source;
        source.mute = c.mute;
        source.Play();
        Frames(6);
        EXPECT_NEAR(Device().Meter().Peak(), c.peak, 1e-6);
        // Six frames are 0.1 s, and the playhead has to get there in the silent cases too.
        EXPECT_NEAR(source.Time(), 0.1, 1e-3);
        engine::DestroyImmediate(source.GetSceneObject());
    }
}

TEST_F(AudioSourceTest, ADisabledSourceStopsAndAGoneClipEndsQuietly) {
    auto& a = Source(Constant(0.5f, 1.0));
    a.Play();
    Frames(2);
    a.SetEnabled(false);
    EXPECT_FALSE(a.IsPlaying());

    auto& clip = Constant(0.5f, 1.0);
    auto& b = Source(clip);
    b.Play();
    Frames(2);
    // The source is in the middle of this clip, so it has to notice the loss by itself within the
    // next frames and log nothing.
    engine::AssetStore::Destroy(clip.GetInstanceId());
    Frames(2);
    EXPECT_FALSE(b.IsPlaying());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AudioSourceTest, AClipPlayedAtAPointHasItsOwnObjectUntilItEnds) {
    auto& clip = Constant(0.5f, 0.2);
    engine::AudioSource::PlayClipAtPoint(&clip, engine::Vector3(1, 2, 3), 0.5f);
    // The call hands back no object here, so it is looked up by name among all live objects.
    engine::SceneObject* object = nullptr;
    for (engine::Object* live : engine::ObjectRegistry::LiveObjects()) {
        if (auto* o = dynamic_cast<engine::SceneObject*>(live); o && o->Name() == "One shot audio") object = o;
    }
    ASSERT_NE(object, nullptr);
    // A handle can still be asked about the object after it has been destroyed; the raw pointer
    // must not be used by then.
    const engine::Handle<engine::SceneObject> handle(object);
    EXPECT_EQ(object->GetTransform().Position(), engine::Vector3(1, 2, 3));
    Frames(FramesFor(0.2) - 1);
    EXPECT_TRUE(handle.IsAlive());
    Frames(2);
    EXPECT_FALSE(handle.IsAlive());
}

TEST_F(AudioSourceTest, TheSourceIsMadeByNameWithItsFields) {
    // Creation by name looks the type up in the registry, so the types have to be registered
    // first.
    engine::RegisterAudioTypes();
    auto& object = engine::SceneObject::Create("by name");
    auto* made = object.AddComponent("AudioSource");
    ASSERT_NE(dynamic_cast<engine::AudioSource*>(made), nullptr);
    const auto* info = made->GetTypeInfo();
    ASSERT_NE(info, nullptr);
    for (const char* field : {"clip", "loop", "volume", "pitch", "mute", "playOnCreate"}) EXPECT_NE(info->FindField(field), nullptr) << field;
}

TEST_F(AudioSourceTest, TheMixerAndTheListenerGoWithThePlayer) {
    Source(Constant(0.5f, 1.0)).Play();
    AudioListener::SetVolume(0.3f);
    ASSERT_TRUE(engine::AudioMixer::Exists());
    // The source is still playing here. The listener's volume is static, so without a reset 0.3
    // would carry over to the next player.
    player.reset();
    EXPECT_FALSE(engine::AudioMixer::Exists());
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
}

}  // namespace

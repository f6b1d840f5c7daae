/*
 * Plays one fixed scene through two output devices and checks that both were given the same sound.
 * The silent device's meter is read first; then a WavFileDevice takes its place in the mixer, the
 * scene runs again, and the finished file is decoded for comparison. The file is complete only
 * once the mixer has let go of its device, so that step comes before reading it back.
 */
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/SilentDevice.hpp"
#include "engine/audio/sndfile/WavFileDevice.hpp"
#include "tests/engine/audio/AudioFixture.hpp"
#include "tests/engine/audio/SoundFixtures.hpp"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <stdexcept>

namespace {

class AudioOutputTest : public hub::test::AudioFixture {
protected:
    // One run: a decoded 1 s sine at 0.8 and a looping constant at 0.1 for 90 frames (1.5 s).
    void PlayScene() {
        const auto bytes = hub::test::WriteSound(temp / "sine.wav", {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, 1.0, 0.5});
        std::string problem;
        auto decoded = engine::AudioClip::FromBytes("sine", bytes, problem);
        ASSERT_TRUE(decoded) << problem;
        // The store takes the clip over, so from here on it is reached through the returned
        // reference.
        auto& clip = static_cast<engine::AudioClip&>(engine::AssetStore::Add(std::move(decoded)));
        auto& sine = Source(clip, "sine");
        sine.volume = 0.8f;
        sine.Play();
        auto& hum = Source(Constant(0.1f, 0.25, 22050, 2), "hum");
        hum.loop = true;
        hum.Play();
        Frames(90);
        // The hum loops and would sound on into the next PlayScene, so both objects go at once.
        engine::DestroyImmediate(sine.GetSceneObject());
        engine::DestroyImmediate(hum.GetSceneObject());
    }
};

TEST_F(AudioOutputTest, TheSilentDeviceAndTheWrittenFileAgreeOnLengthAndLevel) {
    PlayScene();
    const engine::LevelMeter silent = Device().Meter();
    EXPECT_EQ(Device().Name(), "silent");
    // 90 frames of 1/60 s at 44100 Hz are 66150 sample frames, and the meter counts both channels.
    EXPECT_EQ(silent.Samples(), 66150 * 2);  // exactly 1.5 s of the player's clock

    const auto file = temp / "out.wav";
    engine::AudioMixer::Current().SetDevice(std::make_unique<engine::WavFileDevice>(file.string()));
    PlayScene();
    const engine::LevelMeter written = Device().Meter();
    engine::AudioMixer::Current().SetDevice(nullptr);  // closes the file

    const auto back = hub::test::ReadSound(file);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.rate, 44100);
    EXPECT_EQ(back.frames * 2, silent.Samples());
    EXPECT_EQ(written.Samples(), silent.Samples());
    // 1 s of a 0.4 sine over 0.1, then 0.5 s of 0.1: what both should hold.
    const double expected = std::sqrt((1.0 * (0.4 * 0.4 / 2 + 0.01) + 0.5 * 0.01) / 1.5);
    // The sine's 0.08 and the constant's 0.01 add up as powers, giving (0.09 + 0.005) / 1.5 =
    // 0.0633 and a root of about 0.252.
    EXPECT_NEAR(silent.Rms(), expected, 2e-3);
    EXPECT_NEAR(back.rms, silent.Rms(), 1e-3);  // 16-bit steps
    EXPECT_NEAR(back.peak, silent.Peak(), 1e-3);
}

TEST_F(AudioOutputTest, AFileThatCannotBeWrittenIsRefusedWithTheReason) {
    try {
        engine::WavFileDevice device((temp / "no" / "such" / "folder.wav").string());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("folder.wav"), std::string::npos) << e.what();
    }
}

}  // namespace

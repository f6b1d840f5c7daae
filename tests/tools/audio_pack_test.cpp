/*
 * Packs generated sound files and loads them back through the engine, so that the pack builder,
 * the pack format and the decoders are checked together. The first test builds one pack from a
 * short sound in each format of its table and decodes each asset from there. The second feeds in
 * bytes that only look like a wav and expects a BuildError naming the file, with no pack left
 * behind.
 */
#include "engine/audio/AudioClip.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/packs/AudioAsset.hpp"
#include "tests/engine/audio/SoundFixtures.hpp"
#include "tests/support/PlayerFixture.hpp"
#include "tools/hubpack/BuildError.hpp"
#include "tools/hubpack/PackCommand.hpp"

#include <gtest/gtest.h>
#include <sndfile.h>

namespace hub::test {
namespace {

namespace fs = std::filesystem;

class AudioPackTest : public PlayerFixture {};

TEST_F(AudioPackTest, EachSoundFormatIsPackedAndDecodesFromThePack) {
    const fs::path source = temp / "sounds";
    fs::create_directories(source);
    struct Case {
        const char* file;
        const char* name;
        const char* format;
        int sfFormat;
    };
    const Case cases[] = {
        {"click.wav", "click", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"loop.ogg", "loop", "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"voice.flac", "voice", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"song.mp3", "song", "mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
    };
    // An empty result ends the test here, where the failing encoder is named, rather than later as
    // a puzzling pack error.
    for (const Case& c : cases) ASSERT_FALSE(WriteSound(source / c.file, {c.sfFormat, 1, 44100, 0.3}).empty()) << c.file;
    BuildSinglePack(source, temp / "sounds.kbnd", "audio");
    auto* pack = engine::AssetPack::LoadFromFile(temp / "sounds.kbnd");
    ASSERT_NE(pack, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto* asset = pack->LoadAsset<engine::AudioAsset>(c.name);
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->Format(), c.format);
        std::string problem;
        auto clip = engine::AudioClip::FromAsset(*asset, problem);
        ASSERT_TRUE(clip) << problem;
        // The window is 0.24 to 0.36 seconds: lossy codecs work in whole frames and may pad the
        // sound.
        EXPECT_NEAR(clip->Length(), 0.3, 0.06);
    }
}

TEST_F(AudioPackTest, ASoundThatDoesNotDecodeStopsTheBuildNamingTheFile) {
    const fs::path source = temp / "bad";
    // The explicit length of 24 keeps the zero bytes; built from the literal alone, the string
    // would end after five characters.
    WriteFile(source / "fake.wav", std::string("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
    try {
        BuildSinglePack(source, temp / "bad.kbnd", "audio");
        ADD_FAILURE() << "built";
    } catch (const BuildError& e) {
        EXPECT_NE(std::string(e.what()).find("fake.wav: not a decodable wav sound"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(temp / "bad.kbnd"));
}

}  // namespace
}  // namespace hub::test

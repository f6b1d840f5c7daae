/*
 * Checks how encoded sound becomes an AudioClip, or null with a reason in the problem text.
 * WriteSound makes a file in each format, and the same sound is then taken in as bytes, as a file
 * and as a pack's asset, which must agree on the number of frames. Loudness is compared by RMS
 * instead of sample by sample, since lossy coders do not give the same samples back. Damaged and
 * missing input follows, and at the end clips are fetched from the fixture's web server.
 */
#include "engine/audio/AudioClip.hpp"
#include "engine/net/BufferHandler.hpp"
#include "engine/net/WebRequest.hpp"
#include "engine/packs/AudioAsset.hpp"
#include "tests/engine/audio/SoundFixtures.hpp"
#include "tests/support/NetworkFixture.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <string>

namespace {

using engine::AudioClip;
using hub::test::SoundParams;

// One format to write and decode. Both tolerances are absolute, the length's in seconds.
struct FormatCase {
    const char* name;
    const char* file;
    SoundParams sound;
    double lengthTolerance;  // lossy coders pad their frames
    double rmsTolerance;
};

// Amplitude stays at its default of 0.5, so each row expects an RMS of 0.5 / sqrt(2), about 0.354.
// The MP3 row's 0.06 s leaves room for 2646 frames of padding at 44100 Hz.
const FormatCase kFormats[] = {
    {"wav mono", "a.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0.5}, 1e-9, 0.005},
    {"wav stereo 22 kHz", "b.wav", {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 22050, 0.2}, 1e-9, 0.001},
    {"ogg vorbis", "c.ogg", {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 0.5}, 0.01, 0.03},
    {"flac", "d.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 48000, 0.5}, 1e-9, 0.005},
    {"mp3", "e.mp3", {SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 0.5}, 0.06, 0.03},
};

// Runs over the interleaved samples of all channels. WriteSound puts the same sine in each
// channel, so stereo and mono have the same RMS. The clip must hold samples, as it divides by
// their number.
double Rms(const AudioClip& clip) {
    double sum = 0.0;
    for (float s : clip.Samples()) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(clip.Samples().size()));
}

TEST(AudioClipDecoding, EachFormatDecodesToItsChannelsRateLengthAndLevel) {
    hub::test::TempDir temp;
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        const auto bytes = hub::test::WriteSound(temp / c.file, c.sound);
        // WriteSound gives no bytes when libsndfile cannot open the file for this format, for
        // instance when it was built without the codec.
        ASSERT_FALSE(bytes.empty());
        std::string problem;
        auto clip = AudioClip::FromBytes(c.file, bytes, problem);
        ASSERT_TRUE(clip) << problem;
        EXPECT_EQ(clip->Name(), c.file);
        EXPECT_EQ(clip->Channels(), c.sound.channels);
        EXPECT_EQ(clip->Frequency(), c.sound.rate);
        EXPECT_NEAR(clip->Length(), c.sound.seconds, c.lengthTolerance + 1e-9);
        EXPECT_NEAR(Rms(*clip), c.sound.amplitude / std::sqrt(2.0), c.rmsTolerance);
        EXPECT_FALSE(clip->Streamed());
        // The file and a pack's entry give the same clip.
        auto fromFile = AudioClip::FromFile((temp / c.file).string(), problem, true);
        ASSERT_TRUE(fromFile) << problem;
        EXPECT_EQ(fromFile->Frames(), clip->Frames());
        // The last argument of FromFile asked for streaming, and even so the clip knows its full
        // frame count.
        EXPECT_TRUE(fromFile->Streamed());
        // The asset says "wav" for every row, the Ogg, FLAC and MP3 ones too, so decoding has to
        // go by the bytes and not by the stated kind.
        engine::AudioAsset asset("entry", "wav", bytes);
        auto fromAsset = AudioClip::FromAsset(asset, problem);
        ASSERT_TRUE(fromAsset) << problem;
        EXPECT_EQ(fromAsset->Name(), "entry");
        EXPECT_EQ(fromAsset->Frames(), clip->Frames());
    }
}

TEST(AudioClipDecoding, BytesThatAreNoSoundGiveNothingAndTheReason) {
    hub::test::TempDir temp;
    auto wav = hub::test::WriteSound(temp / "ok.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16});
    // A plain PCM WAV has a 44-byte header, so this keeps the format but no samples. The 20 bytes
    // below end just after the fmt chunk's own header, before its fields.
    const std::vector<std::byte> header(wav.begin(), wav.begin() + 44);
    const std::vector<std::byte> cut(wav.begin(), wav.begin() + 20);
    const std::string text = "RIFF....WAVEnot really";
    const std::vector<std::byte> words(reinterpret_cast<const std::byte*>(text.data()),
                                       reinterpret_cast<const std::byte*>(text.data() + text.size()));
    struct Case {
        const char* what;
        std::vector<std::byte> bytes;
    };
    for (const Case& c : {Case{"empty", {}}, Case{"header only", header}, Case{"cut header", cut}, Case{"words", words}}) {
        SCOPED_TRACE(c.what);
        std::string problem;
        EXPECT_EQ(AudioClip::FromBytes("bad", c.bytes, problem), nullptr);
        // Only the start is compared: the name passed in leads the text, and the reason in the
        // brackets may differ with the input.
        EXPECT_TRUE(problem.starts_with("bad: not a sound (")) << problem;
    }
    std::string problem;
    EXPECT_EQ(AudioClip::FromFile((temp / "missing.wav").string(), problem), nullptr);
    EXPECT_EQ(problem, (temp / "missing.wav").string() + ": cannot be read");
}

// A header that does not say how long the sound is (a FLAC stream whose total is 0 reads as
// "unknown", the largest count there is) sizes nothing: the sound is read to its end.
TEST(AudioClipDecoding, AHeaderWithoutALengthIsReadToTheEnd) {
    hub::test::TempDir temp;
    auto flac = hub::test::WriteSound(temp / "s.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 48000, 0.25});
    ASSERT_GT(flac.size(), 26u);
    // STREAMINFO's 36-bit sample total: the low nibble of byte 21 and bytes 22 to 25.
    flac[21] &= std::byte{0xF0};
    for (std::size_t i = 22; i < 26; ++i) flac[i] = std::byte{0};
    std::string problem;
    auto clip = AudioClip::FromBytes("s.flac", flac, problem);
    ASSERT_NE(clip, nullptr) << problem;
    EXPECT_EQ(clip->Channels(), 2);
    // 0.25 s at 48000 Hz, counted per channel.
    EXPECT_EQ(clip->Frames(), 12000);
}

class AudioClipRequestTest : public hub::test::NetworkFixture {};

TEST_F(AudioClipRequestTest, AFinishedRequestGivesAClipNamedAfterItsAddress) {
    hub::test::WriteSound(serverRoot / "music.ogg", {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 0.5});
    // Sends a request and pumps until it is done, whether it succeeded or not. The handler is set
    // before Send so that the body has somewhere to go. The check inside is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value.
    auto get = [&](const std::string& path) {
        auto request = std::make_unique<engine::net::WebRequest>(server->Url(path));
        request->SetHandler(std::make_unique<engine::net::BufferHandler>());
        request->Send();
        EXPECT_TRUE(PumpUntil([&] { return request->IsDone(); }));
        return request;
    };
    std::string problem;
    auto ok = get("/music.ogg");
    auto clip = AudioClip::FromRequest(*ok, problem);
    ASSERT_TRUE(clip) << problem;
    EXPECT_EQ(clip->Name(), "music.ogg");
    EXPECT_EQ(clip->Channels(), 2);
    // A 404 also ends as a finished request; it is FromRequest that turns it into null and a
    // reason.
    auto missing = get("/none.ogg");
    EXPECT_EQ(AudioClip::FromRequest(*missing, problem), nullptr);
    EXPECT_NE(problem.find("HTTP 404"), std::string::npos) << problem;
}

}  // namespace

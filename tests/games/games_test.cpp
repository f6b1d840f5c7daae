#include "distribution/ZipUtility.hpp"
#include "engine/render/Texture.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hub::test {
namespace {

using ::testing::HasSubstr;

const std::filesystem::path kFixtures = GAMES_FIXTURES;
const std::filesystem::path kSource = DEMO_SOURCE;

std::unique_ptr<engine::Texture> LoadPng(const std::filesystem::path& png) {
    std::ifstream in(png, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = std::make_unique<engine::Texture>(png.filename().string(), 1, 1);
    std::string error;
    if (!image->LoadImage(std::as_bytes(std::span(bytes)), &error)) return nullptr;
    return image;
}

// The colour a piece of the game's own art has at one of its pixels (origin bottom left): the
// screenshots are held against the art files, not against numbers written here.
engine::Color32 ArtPixel(const std::string& rawFile, int x, int y) {
    const auto art = LoadPng(kSource / rawFile);
    if (!art) {
        ADD_FAILURE() << rawFile << " does not load";
        return {};
    }
    return art->GetPixel(x, y);
}

struct Region {
    std::string name;
    int cx, cy, half;   // a square of screen pixels around (cx, cy), origin bottom left
    engine::Color32 expected;
    const engine::Texture* backdrop = nullptr;   // else: a full-screen picture, pixel by pixel
};

void ExpectRegions(const std::filesystem::path& shot, const std::vector<Region>& regions) {
    const auto image = LoadPng(shot);
    ASSERT_NE(image, nullptr) << shot;
    ASSERT_EQ(image->Width(), 1280);
    ASSERT_EQ(image->Height(), 720);
    for (const Region& region : regions) {
        int wrong = 0;
        engine::Color32 sample{};
        for (int y = region.cy - region.half; y < region.cy + region.half; ++y) {
            for (int x = region.cx - region.half; x < region.cx + region.half; ++x) {
                const engine::Color32 p = image->GetPixel(x, y);
                const engine::Color32 want = region.backdrop ? region.backdrop->GetPixel(x, y) : region.expected;
                const auto off = [](int a, int b) { return std::abs(a - b) > 6; };
                if (off(p.r, want.r) || off(p.g, want.g) || off(p.b, want.b)) {
                    if (wrong++ == 0) sample = p;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << region.name << ": expected " << int(region.expected.r) << "," << int(region.expected.g)
                            << "," << int(region.expected.b) << ", e.g. " << int(sample.r) << "," << int(sample.g)
                            << "," << int(sample.b);
    }
}

// Player time of the first log line (from --log) that holds `text`; -1 when there is none.
double LogTime(const std::filesystem::path& log, const std::string& text) {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.find(text) == std::string::npos) continue;
        const auto at = line.find(" t=");
        if (at != std::string::npos) return std::stod(line.substr(at + 3));
    }
    return -1;
}

struct Loudness {
    double rms = 0;
    double peak = 0;
};

// How loud a stretch [from, to) seconds of a recorded WAV is, over all channels.
Loudness Measure(const std::filesystem::path& wav, double from, double to) {
    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        ADD_FAILURE() << wav << ": " << sf_strerror(nullptr);
        return {};
    }
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    const auto first = static_cast<std::size_t>(std::max(0.0, from * info.samplerate)) * info.channels;
    const auto last = std::min(samples.size(), static_cast<std::size_t>(to * info.samplerate) * info.channels);
    Loudness result;
    if (last <= first) return result;
    double sum = 0;
    for (std::size_t i = first; i < last; ++i) {
        sum += double(samples[i]) * samples[i];
        result.peak = std::max(result.peak, double(std::abs(samples[i])));
    }
    result.rms = std::sqrt(sum / double(last - first));
    return result;
}

class GamesTest : public ::testing::Test {
protected:
    // demo2 is not shipped: a test installs it as a download would, from the server tree.
    void InstallFromServer(const std::string& id) {
        const std::filesystem::path server = std::filesystem::path(HUB_DEMO_CONTENT) / "server/android/production/1";
        for (const std::string& archive : {id + ".zip", id + "raw.zip"}) {
            ASSERT_TRUE(ZipUtility::UnzipFile((server / archive).string(), (temp / "data").string())) << archive;
        }
    }

    // Runs a play-through script with the replay `input`, under the given environment.
    ChildResult Play(const std::string& script, const std::string& input, std::vector<std::string> env,
                     std::vector<std::string> extra = {}) {
        // Headless GL children run without the exit leak check (see tests/apps/render_test.cpp).
        std::vector<std::string> argv = {"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0"};
        argv.insert(argv.end(), env.begin(), env.end());
        const std::vector<std::string> common = {HUBSHELL_EXE, "exec", (kFixtures / script).string(), "--no-main",
                                                 "--strict", "--input", (kFixtures / input).string(),
                                                 "--data", (temp / "data").string(),
                                                 "--cache", (temp / "cache").string(),
                                                 "--app-data", (temp / "app").string(),
                                                 "--log", (temp / "run.log").string()};
        argv.insert(argv.end(), common.begin(), common.end());
        argv.insert(argv.end(), extra.begin(), extra.end());
        return RunChild(argv);
    }

    TempDir temp;
};

struct Session {
    const char* name;
    const char* game;     // demo1 or demo2
    const char* input;    // the replay
    const char* expect;   // what the script holds the game to: "win" or "back"
    const char* screen = nullptr;   // another screen size: the layout scales, drags must follow
};

const Session kSessions[] = {
    {"BubblesPlayedToTheWin", "demo1", "demo1_win.jsonl", "win"},
    {"BubblesLeftByBack", "demo1", "demo1_back.jsonl", "back"},
    {"ShapesPlayedToTheWin", "demo2", "demo2_win.jsonl", "win"},
    {"ShapesLeftByBack", "demo2", "demo2_back.jsonl", "back"},
    // demo2_win.jsonl with every position times 1.5.
    {"ShapesWonOnA1080pScreen", "demo2", "demo2_win_1080.jsonl", "win", "1920x1080"},
};

class GameSessionTest : public GamesTest, public ::testing::WithParamInterface<Session> {};

// The script checks the log lines, onExit's table, the 2-second end and the clean-up; here the
// run's status, and that the game is heard while it runs and silent once it has ended.
TEST_P(GameSessionTest, PlaysEndsOnceFallsSilent) {
    const Session& session = GetParam();
    const std::string game = session.game;
    if (game == "demo2") InstallFromServer(game);
    const auto wav = temp / "heard.wav";
    std::vector<std::string> extra = {"--audio-out", wav.string()};
    if (session.screen != nullptr) extra.insert(extra.end(), {"--screen", session.screen});
    const ChildResult result =
        Play(game + "_play.lua", session.input, {std::string("DEMO_EXPECT=") + session.expect}, extra);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr(game + " test: all good"));

    const double exitAt = LogTime(temp / "run.log", game + " test: onExit");
    ASSERT_GT(exitAt, 0) << "no onExit line in the log";
    const Loudness playing = Measure(wav, exitAt - 0.5, exitAt);
    EXPECT_GT(playing.rms, 0.01) << "the game was silent before it ended";
    const Loudness after = Measure(wav, exitAt + 0.2, exitAt + 2.2);
    EXPECT_LT(after.peak, 0.001) << "sound went on after the game ended";
}

INSTANTIATE_TEST_SUITE_P(Games, GameSessionTest, ::testing::ValuesIn(kSessions),
                         [](const auto& info) { return std::string(info.param.name); });

// Bubble centres as the game lays them out, and the bubble pictures' centre pixel (70, 70); the
// region keeps clear of the highlight above left of the centre.
struct Spot {
    int x, y;
};
const Spot kBubbles[] = {{240, 440}, {480, 280}, {640, 480}, {800, 280}, {1040, 440}, {640, 160}};

TEST_F(GamesTest, BubblesShowTheirColoursAndPoppedOnesShowTheBackground) {
    const auto shot = temp / "bubbles.png";
    // Frame 248 of the win session: bubbles 1 and 2 are popped, their tweens are over.
    const ChildResult result = Play("demo1_play.lua", "demo1_win.jsonl", {"DEMO_STOP=frame:248"},
                                    {"--screenshot", shot.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    const auto backdrop = LoadPng(kSource / "subapps/demo1/raw/bg.png");
    ASSERT_NE(backdrop, nullptr);
    std::vector<Region> regions;
    for (int i = 0; i < 6; ++i) {
        const Spot at = kBubbles[i];
        const std::string name = "bubble " + std::to_string(i + 1);
        if (i < 2) {
            regions.push_back({name + " popped", at.x, at.y, 10, {}, backdrop.get()});
        } else {
            const std::string art = "subapps/demo1/raw/bubble_" + std::to_string(i + 1) + ".png";
            regions.push_back({name, at.x + 4, at.y - 4, 10, ArtPixel(art, 70, 70)});
        }
    }
    ExpectRegions(shot, regions);
}

TEST_F(GamesTest, ShapesSitOnTheirTargetsAfterTheDrops) {
    InstallFromServer("demo2");
    const auto shot = temp / "shapes.png";
    const ChildResult result = Play("demo2_play.lua", "demo2_win.jsonl", {"DEMO_STOP=won"}, {"--screenshot", shot.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    struct Piece {
        const char* kind;
        Spot start, target;
    };
    const Piece pieces[] = {{"circle", {200, 540}, {1000, 180}},
                            {"square", {200, 360}, {1000, 540}},
                            {"triangle", {200, 180}, {1000, 360}}};
    const auto backdrop = LoadPng(kSource / "subapps/demo2/raw/bg.png");
    ASSERT_NE(backdrop, nullptr);
    std::vector<Region> regions;
    for (const Piece& piece : pieces) {
        const std::string kind = piece.kind;
        regions.push_back({kind + " on its target", piece.target.x, piece.target.y, 8,
                           ArtPixel("subapps/demo2/raw/" + kind + ".png", 70, 70)});
        regions.push_back({kind + " gone from its start", piece.start.x, piece.start.y, 8, {}, backdrop.get()});
    }
    ExpectRegions(shot, regions);
}

}  // namespace
}  // namespace hub::test

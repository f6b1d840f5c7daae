#include "engine/render/Texture.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace hub::test {
namespace {

using ::testing::HasSubstr;

struct Region {
    const char* name;
    int x0, y0, x1, y1;  // pixels from the bottom-left corner, end exclusive
    engine::Color32 expected;
    int atLeast = -1;     // -1: every pixel; else how many must match (glyphs cover part of a box)
};

// The scene of fixtures/render_scene.lua at 1280x720: 72 pixels per world unit, the origin in
// the middle.
const Region kRegions[] = {
    {"clear colour, bottom left", 0, 0, 40, 40, {0, 0, 255, 255}},
    {"clear colour, top right", 1240, 680, 1280, 720, {0, 0, 255, 255}},
    {"red opaque quad in the middle", 520, 240, 690, 480, {255, 0, 0, 255}},
    {"half green over red", 720, 300, 775, 420, {128, 128, 0, 255}},
    {"half green over the clear", 792, 300, 850, 420, {0, 128, 128, 255}},
    {"higher order shows where both are", 325, 515, 415, 640, {255, 255, 255, 255}},
    {"lower order where it is alone", 430, 515, 455, 640, {255, 255, 0, 255}},
};

// The screen of fixtures/ui_screen.lua at 1280x720, centred on (640, 360).
const Region kUiRegions[] = {
    {"background", 20, 20, 60, 60, {0, 0, 77, 255}},
    {"button", 260, 430, 420, 490, {0, 255, 0, 255}},
    {"filled half of the slider", 450, 250, 630, 270, {255, 0, 0, 255}},
    {"empty half of the slider", 650, 250, 830, 270, {128, 128, 128, 255}},
    {"white strokes of the Chinese label", 800, 420, 1080, 500, {255, 255, 255, 255}, 600},
    {"background between the label's lines of text", 800, 370, 1080, 400, {0, 0, 77, 255}},
};

// LeakSanitizer's thread stop at exit crashes now and then on the software rasteriser's
// threads in a headless GL child (seen on a 2-core machine), so these children run without the
// exit leak check; the in-process GL tests keep theirs.
const std::vector<std::string> kHeadless = {"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0"};

class RenderTest : public ::testing::Test {
protected:
    ChildResult Exec(std::vector<std::string> prefix, std::vector<std::string> extra, const char* script = RENDER_SCENE) {
        std::vector<std::string> argv = std::move(prefix);
        const std::vector<std::string> common = {HUBSHELL_EXE, "exec", script, "--no-main",
                                                 "--data", (temp / "data").string(),
                                                 "--cache", (temp / "cache").string(),
                                                 "--app-data", (temp / "app").string()};
        argv.insert(argv.end(), common.begin(), common.end());
        argv.insert(argv.end(), extra.begin(), extra.end());
        return RunChild(argv);
    }

    static void ExpectScene(const std::filesystem::path& png) { ExpectRegions(png, kRegions); }

    static void ExpectRegions(const std::filesystem::path& png, std::span<const Region> regions) {
        std::ifstream in(png, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        engine::Texture image("shot", 1, 1);
        std::string error;
        ASSERT_TRUE(image.LoadImage(std::as_bytes(std::span(bytes)), &error)) << png << ": " << error;
        ASSERT_EQ(image.Width(), 1280);
        ASSERT_EQ(image.Height(), 720);
        for (const Region& region : regions) {
            int wrong = 0;
            engine::Color32 sample;
            for (int y = region.y0; y < region.y1; ++y) {
                for (int x = region.x0; x < region.x1; ++x) {
                    const engine::Color32 p = image.GetPixel(x, y);
                    const auto off = [](int a, int b) { return std::abs(a - b) > 6; };
                    if (off(p.r, region.expected.r) || off(p.g, region.expected.g) || off(p.b, region.expected.b)) {
                        if (wrong++ == 0) sample = p;
                    }
                }
            }
            const int area = (region.x1 - region.x0) * (region.y1 - region.y0);
            if (region.atLeast >= 0) {
                EXPECT_GE(area - wrong, region.atLeast) << region.name;
                continue;
            }
            EXPECT_EQ(wrong, 0) << region.name << ": e.g. " << int(sample.r) << "," << int(sample.g) << ","
                                << int(sample.b);
        }
    }

    TempDir temp;
};

TEST_F(RenderTest, HeadlessScreenshotShowsTheSceneByRegions) {
    const auto shot = temp / "shot.png";
    const ChildResult result = Exec(kHeadless, {"--screenshot", shot.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("GL back-end:"));
    ExpectScene(shot);
}

TEST_F(RenderTest, AUiScreenOfButtonSliderAndChineseLabelShowsByRegions) {
    const auto shot = temp / "ui.png";
    const ChildResult result = Exec(kHeadless, {"--screenshot", shot.string()}, UI_SCREEN);
    ASSERT_EQ(result.status, 0) << result.output;
    ExpectRegions(shot, kUiRegions);
}

TEST_F(RenderTest, ScreenshotsEveryFramesGoIntoTheFolder) {
    const auto folder = temp / "frames";
    const ChildResult result = Exec(kHeadless, {"--screenshot-every", "2", folder.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty()) << result.output;
    for (const auto& name : names) {
        const int frame = std::stoi(name.substr(6, 6));
        EXPECT_EQ(frame % 2, 0) << name;
    }
    // The scene is up by the last one written.
    ExpectScene(folder / names.back());
}

TEST_F(RenderTest, ScreenshotsAtListedFramesAreExactlyThoseFrames) {
    const auto folder = temp / "frames";
    const auto last = temp / "last.png";
    // Out of order, with a repeat and a frame the run never reaches: each frame reached, once.
    const ChildResult result =
        Exec(kHeadless, {"--screenshot-at", "9,3,3,1,100000", folder.string(), "--screenshot", last.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame_000001.png", "frame_000003.png", "frame_000009.png"}));
    EXPECT_THAT(result.output, HasSubstr("hubshell: screenshot " + (folder / "frame_000009.png").string()));
    // Frame 9 is its own picture: the scene's red quad comes later, by the last frame.
    ExpectScene(last);
    const auto middle = [](const std::filesystem::path& png) {
        std::ifstream in(png, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        engine::Texture image("shot", 1, 1);
        EXPECT_TRUE(image.LoadImage(std::as_bytes(std::span(bytes))));
        return image.GetPixel(600, 360);
    };
    const engine::Color32 early = middle(folder / "frame_000009.png");
    EXPECT_FALSE(early.r == 255 && early.g == 0 && early.b == 0) << "frame 9 already shows the last frame";
}

TEST_F(RenderTest, AScreenshotThatIsNoPngIsABadCommandLine) {
    const ChildResult result = Exec({}, {"--screenshot", (temp / "shot.jpg").string()});
    EXPECT_EQ(result.status, 64);
    EXPECT_THAT(result.output, HasSubstr("must end in .png"));
}

TEST_F(RenderTest, WindowDrawsTheSameSceneUnderXvfbAndShutsDownInOrder) {
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const auto shot = temp / "window.png";
    // SDL unloads the X and GL libraries it opened when it quits, so what they keep cannot be
    // told apart by name afterwards: no leak report for this child (sanitizer builds only).
    const ChildResult result = Exec({"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", "/usr/bin/xvfb-run", "-a", "-s",
                                     "-screen 0 1280x720x24"},
                                    {"--window", "--screenshot", shot.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("GL back-end:"));
    ExpectScene(shot);
}

}  // namespace
}  // namespace hub::test

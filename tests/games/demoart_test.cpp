/*
 * Runs the art script as a child process and checks its exit status and output. The check tests
 * work on a scratch copy of the demo content, spoil one file at a time and expect a complaint
 * naming it; the write tests let the script fill an empty folder and check its own result. Status
 * 0 means up to date, 1 a stale file, 2 wrong usage.
 */
#include "tests/support/ChildProcess.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>

namespace hub::test {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// One way a committed file goes stale, and what the check must say about it.
struct Stale {
    const char* name;
    const char* file;      // below the content folder
    const char* copyFrom;  // replaced by this file; nullptr: removed, or written as `text`
    const char* text;
    const char* why;
};

const Stale kStale[] = {
    {"Missing", "subapps/demo1/raw/pop.wav", nullptr, nullptr, "missing"},
    {"OtherPixels", "subapps/demo1/raw/bubble_2.png", "subapps/demo1/raw/bubble_1.png", nullptr, "pixels differ"},
    {"OtherSize", "mainapp/mainapp_hubart/card.png", "mainapp/mainapp_hubart/icon_demo1.png", nullptr,
     "size 256x256, expected 320x360"},
    {"OtherSamples", "subapps/demo2/raw/win.wav", "subapps/demo2/raw/place.wav", nullptr, "samples differ"},
    {"NoPng", "mainapp/mainapp_hubart/hub_bg.png", nullptr, "a picture, honestly", "not a PNG"},
    {"NoWav", "mainapp/mainapp_hubart/sfx_tap.wav", nullptr, "RIFF", "not a readable WAV"},
};

class DemoartCheckTest : public ::testing::TestWithParam<Stale> {
protected:
    // A full copy for each test, since the tests overwrite and delete files that must stay intact
    // in the source tree.
    void SetUp() override { fs::copy(DEMO_SOURCE, content, fs::copy_options::recursive); }

    ChildResult Check() { return RunChild({PYTHON3_EXE, DEMOART, "check", content.string()}); }

    // Has to be declared before `content`, whose initializer uses it.
    TempDir temp;
    fs::path content = temp / "demo";
};

// TEST_F on a parameterized fixture runs once and has no parameter, so GetParam must not be called
// here.
TEST_F(DemoartCheckTest, TheCommittedArtIsUpToDate) {
    const ChildResult result = Check();
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("files up to date"));
}

TEST_P(DemoartCheckTest, AStaleFileFailsTheCheckByName) {
    const Stale& stale = GetParam();
    const fs::path target = content / stale.file;
    if (stale.copyFrom != nullptr) {
        // Without overwrite_existing the copy would fail, as the target is already there.
        fs::copy_file(content / stale.copyFrom, target, fs::copy_options::overwrite_existing);
    } else if (stale.text != nullptr) {
        WriteFile(target, stale.text);
    } else {
        fs::remove(target);
    }
    const ChildResult result = Check();
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_THAT(result.output, HasSubstr(target.string() + ": " + stale.why)) << result.output;
    EXPECT_THAT(result.output, ::testing::Not(HasSubstr("files up to date")));
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Demoart, DemoartCheckTest, ::testing::ValuesIn(kStale),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DemoartWriteTest, WritesEveryFileTheCheckThenFindsUpToDate) {
    TempDir temp;
    const ChildResult wrote = RunChild({PYTHON3_EXE, DEMOART, "write", temp.Str()});
    // Without a successful write the checks below would mean nothing, hence ASSERT.
    ASSERT_EQ(wrote.status, 0) << wrote.output;
    EXPECT_TRUE(fs::exists(temp / "mainapp/mainapp_hubart/hub_bg.png"));
    EXPECT_TRUE(fs::exists(temp / "subapps/demo2/raw/triangle_target.png"));
    const ChildResult checked = RunChild({PYTHON3_EXE, DEMOART, "check", temp.Str()});
    EXPECT_EQ(checked.status, 0) << checked.output;
}

TEST(DemoartWriteTest, AnUnknownCommandOrFolderIsAUsageError) {
    EXPECT_EQ(RunChild({PYTHON3_EXE, DEMOART, "draw", DEMO_SOURCE}).status, 2);
    EXPECT_EQ(RunChild({PYTHON3_EXE, DEMOART, "check", "/nonexistent/demo"}).status, 2);
}

}  // namespace
}  // namespace hub::test

/*
 * Checks how the JSON configuration becomes the values in AppConst and what is left when the text
 * is damaged. SetConfig parses the text and logs a summary; the getters then return what was
 * accepted, with defaults in place of the rest. AppConst keeps its values between calls, so the
 * fixture resets it after each test.
 */
#include "shell/AppConst.hpp"
#include "shell/Config.hpp"
#include "tests/support/PlayerFixture.hpp"

namespace {

using hub::AppConst;
using hub::Config;

class ConfigTest : public hub::test::PlayerFixture {
protected:
    void TearDown() override {
        AppConst::Reset();
        PlayerFixture::TearDown();
    }
};

TEST_F(ConfigTest, AllKeysAreReadAndTheLineIsLogged) {
    AppConst::SetConfig(R"({"wrapVersion": 12, "resVersion": 3, "prelaunch": false, "testLocalUrl": true,
        "iosLocalPro": "a,b", "androidLocalPro": "c", "subappName": ["x"], "exclude_files_from_ios": ["y"]})");
    EXPECT_EQ(AppConst::wrapVersion(), 12);
    EXPECT_EQ(AppConst::resVersion(), 3);
    EXPECT_TRUE(AppConst::config().testLocalUrl);
    EXPECT_EQ(AppConst::getIosLocalPro(), "a,b");
    EXPECT_EQ(AppConst::getAndroidLocalPro(), "c");
    EXPECT_TRUE(log.Contains("wrapVersion:12     resVersion:3   isPrelaunch:False   testLocalUrl:True"));
}

struct BadConfig {
    const char* name;
    const char* text;
    int wrapVersion;  // what survives
    int resVersion;
};

class BadConfigTest : public ConfigTest, public ::testing::WithParamInterface<BadConfig> {};

TEST_P(BadConfigTest, KeepsDefaultsLogsOneLineAndNeverThrows) {
    const auto& c = GetParam();
    // Lines logged during setup would upset the exact count below.
    log.Clear();
    AppConst::SetConfig(c.text);
    EXPECT_EQ(AppConst::wrapVersion(), c.wrapVersion);
    EXPECT_EQ(AppConst::resVersion(), c.resVersion);
    EXPECT_EQ(log.Lines().size(), 2u);  // the problem and the usual summary line
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "config.json"));
}

// A text that does not parse gives nothing at all: the truncated one loses even its complete
// wrapVersion of 3. In a valid object a bad field costs only itself, so wrongTypes keeps
// resVersion 2 and badList keeps wrapVersion 9. A whole number written as 4.0 is accepted, 2.5 is
// not. 4294967296 is 2 to the power 32, one more than 32 bits hold. Two bad fields, as in
// wrongTypes and outOfRange, still produce a single warning.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadConfigTest,
    ::testing::Values(BadConfig{"malformed", "{wrapVersion: 3", 0, 0},
                      BadConfig{"truncated", R"({"wrapVersion": 3, "resVer)", 0, 0},
                      BadConfig{"empty", "", 0, 0},
                      BadConfig{"array", "[1, 2, 3]", 0, 0},
                      BadConfig{"number", "42", 0, 0},
                      BadConfig{"wrongTypes", R"({"wrapVersion": "7", "resVersion": 2, "prelaunch": 1})", 0, 2},
                      BadConfig{"fraction", R"({"wrapVersion": 2.5, "resVersion": 4.0})", 0, 4},
                      BadConfig{"badList", R"({"wrapVersion": 9, "subappName": "notalist"})", 9, 0},
                      BadConfig{"outOfRange", R"({"wrapVersion": 4294967296, "resVersion": -1e300})", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigParse, DirectoryNameRecord) {
    auto record = hub::DirectoryName::Parse(R"({"directoryname": "games"})");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->directoryname, "games");
    // Text that is not JSON gives an empty result, not a record with an empty name.
    EXPECT_FALSE(hub::DirectoryName::Parse("nope"));
}

}  // namespace

#include "engine/native/sim/DeviceProfile.hpp"
#include "tests/support/TempDir.hpp"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using engine::native::sim::Delay;
using engine::native::sim::DeviceProfile;
using ::testing::HasSubstr;

DeviceProfile ParseClean(std::string_view json) {
    std::vector<std::string> problems;
    auto profile = DeviceProfile::Parse(json, {}, &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    return profile;
}

TEST(DeviceProfile, TheShippedExampleReadsWithoutProblems) {
    std::vector<std::string> problems;
    const auto profile = DeviceProfile::Load(std::string(HUB_SOURCE_DIR) + "/content/device/default-profile.json", &problems);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
    EXPECT_EQ(profile.appName, "Kids Hub");
    EXPECT_EQ(profile.adExpandDelay.unit, Delay::Unit::Frames);
    EXPECT_EQ(profile.adExpandDelay.amount, 2.0);
    EXPECT_EQ(profile.microphoneInterval.unit, Delay::Unit::Seconds);
    EXPECT_EQ(profile.microphoneSeries.size(), 3u);
    EXPECT_EQ(profile.reactions.at("rateUs").size(), 2u);
    EXPECT_FALSE(profile.ads.at(engine::native::sim::kNativeAd).available);
}

TEST(DeviceProfile, BadPartsAreReportedAndKeepTheirDefaults) {
    std::vector<std::string> problems;
    const auto profile = DeviceProfile::Parse(R"({
        "test_mode": "yes",
        "banner": {"width": 468, "heigth": 60},
        "ads": {"rewarded": {"answers": [true, 3]}, "expand_delay": {"frames": 1, "seconds": 2}},
        "reactions": {"checkAppVersion": {"payload": "true"}},
        "storage_root": 5,
        "colour": "blue"
    })", {}, &problems);
    const DeviceProfile defaults = DeviceProfile::Default();
    EXPECT_EQ(profile.testMode, defaults.testMode);
    EXPECT_EQ(profile.bannerWidth, 468);  // the good part of a section is kept
    EXPECT_EQ(profile.bannerHeight, defaults.bannerHeight);
    EXPECT_EQ(profile.ads.at(engine::native::sim::kRewardedAd).answers.size(), 1u);
    EXPECT_EQ(profile.adExpandDelay.amount, defaults.adExpandDelay.amount);
    EXPECT_TRUE(profile.reactions.at("checkAppVersion").empty());  // a reaction without a callback is dropped

    const std::string all = [&] {
        std::string joined;
        for (const auto& p : problems) joined += p + "\n";
        return joined;
    }();
    for (const char* expected : {"test_mode: expected true or false", "banner.heigth: unknown key", "ads.rewarded.answers",
                                 "ads.expand_delay: give exactly one", "needs a \"callback\"", "storage_root: expected a text or null",
                                 "colour: unknown key"}) {
        EXPECT_THAT(all, HasSubstr(expected));
    }
}

TEST(DeviceProfile, TextThatIsNotAProfileFallsBackToTheBuiltInOne) {
    for (const char* text : {"{not json", "[1, 2]", ""}) {
        std::vector<std::string> problems;
        const auto profile = DeviceProfile::Parse(text, {}, &problems);
        ASSERT_EQ(problems.size(), 1u) << text;
        EXPECT_THAT(problems[0], HasSubstr("using the built-in profile"));
        EXPECT_EQ(profile.reactions.size(), DeviceProfile::Default().reactions.size());
    }
}

TEST(DeviceProfile, ValuesThatAreJsonBecomeTheirJsonText) {
    const auto profile = ParseClean(R"({
        "server_list": {"urls": ["http://a/"], "test_urls": []},
        "storage_root": null,
        "microphone": {"series": [{"volume": 3, "state": "OK"}, "not json at all"]},
        "reactions": {"selectImageFromAlbum": {"callback": "OnPickImageFinished", "payload": {"path": "/x.png"}}}
    })");
    EXPECT_EQ(nlohmann::json::parse(profile.serverList)["urls"][0], "http://a/");
    EXPECT_FALSE(profile.storageRoot.has_value());
    EXPECT_EQ(profile.microphoneSeries[1], "not json at all");
    EXPECT_EQ(nlohmann::json::parse(profile.reactions.at("selectImageFromAlbum")[0].payload)["path"], "/x.png");
}

TEST(DeviceProfile, IconPathsAreRelativeToTheProfileFolder) {
    hub::test::TempDir temp;
    hub::test::WriteFile(temp / "profiles" / "p.json", R"({"more_games": {"icons": ["icons/a.png", "/abs/b.png"], "button_image": "btn.png"}})");
    std::vector<std::string> problems;
    const auto profile = DeviceProfile::Load(temp / "profiles" / "p.json", &problems);
    ASSERT_TRUE(problems.empty());
    EXPECT_EQ(profile.moreGameIcons, (std::vector<std::string>{(temp / "profiles" / "icons/a.png").string(), "/abs/b.png"}));
    EXPECT_EQ(profile.buttonImage, (temp / "profiles" / "btn.png").string());

    DeviceProfile::Load(temp / "missing.json", &problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("cannot read"));
}

}  // namespace

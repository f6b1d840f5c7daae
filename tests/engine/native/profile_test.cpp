/*
 * Checks how profile JSON becomes a DeviceProfile and how mistakes in it are reported. Parse takes
 * the text and Load takes a path; both return a profile and put what they found wrong, as readable
 * texts, into the caller's list. A bad value costs only the part it sits in, while the rest is
 * still read; text that is no JSON object at all gives the built-in profile instead. Many tests
 * therefore look at two things together: the wording of the problems and the fields that came
 * back.
 */
#include "engine/native/sim/DeviceProfile.hpp"
#include "tests/support/TempDir.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using engine::native::sim::Delay;
using engine::native::sim::DeviceProfile;
using ::testing::HasSubstr;

// Reads JSON that should raise no problem, so a test can go straight to the fields. A reported
// problem fails the test, but the profile is still returned and the later checks run.
DeviceProfile ParseClean(std::string_view json) {
    std::vector<std::string> problems;
    auto profile = DeviceProfile::Parse(json, {}, &problems);
    // The streamed part is evaluated only when the check fails, and then the list has an entry, so
    // front() has something to return.
    EXPECT_TRUE(problems.empty()) << problems.front();
    return profile;
}

TEST(DeviceProfile, TheShippedExampleReadsWithoutProblems) {
    std::vector<std::string> problems;
    // The file comes from the source tree, so an edit to the shipped profile can break the values
    // expected below; change both together.
    const auto profile = DeviceProfile::Load(std::string(HUB_SOURCE_DIR) + "/content/device/default-profile.json", &problems);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
    EXPECT_EQ(profile.appName, "Kids Hub");
    EXPECT_EQ(profile.adExpandDelay.unit, Delay::Unit::Frames);
    EXPECT_EQ(profile.adExpandDelay.amount, 2.0);
    EXPECT_EQ(profile.microphoneInterval.unit, Delay::Unit::Seconds);
    EXPECT_EQ(profile.microphoneSeries.size(), 3u);
    // at() throws when the key is absent, so this line also requires that the profile has a
    // "rateUs" reaction.
    EXPECT_EQ(profile.reactions.at("rateUs").size(), 2u);
    EXPECT_FALSE(profile.ads.at(engine::native::sim::kNativeAd).available);
}

// The documented example uses every key; it must stay a profile without problems.
TEST(DeviceProfile, TheDocumentedExampleReadsWithoutProblems) {
    // The example is cut out of the documentation page itself, so the page cannot drift away from
    // what Parse accepts. Renaming the heading searched for below breaks this test.
    std::ifstream in(std::string(HUB_SOURCE_DIR) + "/docs/device-profile.md");
    std::ostringstream page;
    page << in.rdbuf();
    const std::string text = page.str();
    const auto section = text.find("## An example profile");
    ASSERT_NE(section, std::string::npos);
    const auto start = text.find("```json\n", section);
    ASSERT_NE(start, std::string::npos);
    // The opening fence "```json" plus its newline is 8 characters. Searching from start + 8 skips
    // it, so the next "```" found is the closing one, and the same 8 is taken off the length
    // below.
    const auto end = text.find("```", start + 8);
    std::vector<std::string> problems;
    const auto profile = DeviceProfile::Parse(text.substr(start + 8, end - start - 8), {}, &problems);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
    EXPECT_EQ(profile.networkChanges.size(), 2u);
    EXPECT_EQ(profile.pauses.size(), 1u);
    EXPECT_TRUE(profile.userDataNotice.has_value());
}

// One profile with faults in several sections, to show that they do not disturb each other: a bad
// value, a misspelt key, an unknown top-level key and a delay with two units are reported in a
// single pass.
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
    // Of [true, 3] only the true is a valid answer; the 3 is reported and left out, so the list
    // shrinks to one entry instead of falling back as a whole.
    EXPECT_EQ(profile.ads.at(engine::native::sim::kRewardedAd).answers.size(), 1u);
    // With both frames and seconds given, neither is preferred: the delay stays at its default.
    EXPECT_EQ(profile.adExpandDelay.amount, defaults.adExpandDelay.amount);
    EXPECT_TRUE(profile.reactions.at("checkAppVersion").empty());  // a reaction without a callback is dropped

    // The problems are joined into one text so that the checks depend neither on their order nor
    // on their number.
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

// Table test with one mistake per profile. Unlike the test above it demands exactly one problem
// for each, so a mistake must not cause a second, follow-up message.
TEST(DeviceProfile, TimelineAndAdLifeKeysReportBadValuesAndKeepTheirDefaults) {
    struct Case {
        const char* json;
        const char* problem;
    };
    // The expected text starts with the dotted path of the key, such as
    // ads.rewarded.click_delay.frames, then says what was expected. These messages are matched as
    // substrings, so rewording one in the parser means changing it here as well.
    const Case cases[] = {
        {R"({"ads": {"interstitial": {"load_delay": 3}}})", "ads.interstitial.load_delay: expected {\"frames\": n}"},
        {R"({"ads": {"rewarded": {"click_delay": {"frames": -1}}}})", "ads.rewarded.click_delay.frames: expected a whole number of at least 0"},
        {R"({"ads": {"rewarded": {"close_seconds": -2}}})", "ads.rewarded.close_seconds: expected a number of seconds of at least 0"},
        {R"({"ads": {"banner": {"load_errors": "NO_FILL"}}})", "ads.banner.load_errors: expected a list of texts"},
        {R"({"network": {"changes": {"at": {"frames": 1}}}})", "network.changes: expected a list"},
        {R"({"network": {"changes": [{"reachable": false}]}})", "network.changes: a change needs \"at\""},
        {R"({"network": {"changes": [{"at": {"frames": 1}, "reachable": "no"}]}})", "network.changes.reachable: expected true or false"},
        {R"({"network": {"changes": [7]}})", "network.changes: each change is an object"},
        {R"({"user": {"data_notice": "soon"}})", "user.data_notice: expected {\"delay\", \"payload\"} or null"},
        {R"({"user": {"data_notice": {"delay": {"seconds": "1"}}}})", "user.data_notice.delay.seconds: expected a number of at least 0"},
        {R"({"lifecycle": {"pauses": [{"away": {"frames": 1}}]}})", "lifecycle.pauses: a pause needs \"at\""},
        {R"({"lifecycle": {"pauses": [{"at": {"frames": 1}, "for": {"frames": 1}}]}})", "lifecycle.pauses.for: unknown key"},
        {R"({"lifecycle": {"foreground_target": 1}})", "lifecycle.foreground_target: expected a text"},
        {R"({"reactions": {"vexaIsReady": {"callback": "OnNetworkIsReady", "needs_network": 1}}})",
         "reactions.vexaIsReady.needs_network: expected true or false"},
    };
    const DeviceProfile defaults = DeviceProfile::Default();
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        const auto profile = DeviceProfile::Parse(c.json, {}, &problems);
        // An assertion, because problems[0] is read next. It ends the whole test at the first case
        // that fails, and the streamed JSON tells which one it was.
        ASSERT_EQ(problems.size(), 1u) << c.json;
        EXPECT_THAT(problems[0], HasSubstr(c.problem)) << c.json;
        // These settings are unset by default, and a bad value must leave them unset rather than
        // turn into zero or a guess. A plain "NO_FILL" text, for instance, does not become a list
        // with one entry.
        for (const auto& [type, ad] : profile.ads) {
            EXPECT_FALSE(ad.loadDelay.has_value());
            EXPECT_FALSE(ad.clickDelay.has_value());
            EXPECT_FALSE(ad.closeSeconds.has_value());
            EXPECT_TRUE(ad.loadErrors.empty());
        }
        // Holds for the notice whose delay is bad too: {"seconds": "1"} drops the whole notice,
        // not just its delay.
        EXPECT_FALSE(profile.userDataNotice.has_value()) << c.json;
        EXPECT_EQ(profile.foregroundTarget, defaults.foregroundTarget);
    }
}

// The good counterpart of the table above: the same keys with valid values, including the zero
// that is the lowest delay allowed.
TEST(DeviceProfile, TimelineAndAdLifeKeysAreRead) {
    const auto profile = ParseClean(R"({
        "ads": {"rewarded": {"load_delay": {"seconds": 0.5}, "load_errors": ["NO_FILL"], "click_delay": {"frames": 0},
                             "close_seconds": 1.5}},
        "network": {"changes": [{"at": {"seconds": 3}, "reachable": false}, {"at": {"frames": 9}, "reachable": true, "wifi": false}]},
        "user": {"data_notice": {"delay": {"frames": 4}, "payload": {"coins": 2}}},
        "lifecycle": {"pauses": [{"at": {"seconds": 2}, "away": {"seconds": 1}}], "foreground_target": "[Host]"}
    })");
    const auto& rewarded = profile.ads.at(engine::native::sim::kRewardedAd);
    // The three values are optional and are dereferenced below, so the test has to stop here if
    // one is missing.
    ASSERT_TRUE(rewarded.loadDelay && rewarded.clickDelay && rewarded.closeSeconds);
    EXPECT_EQ(rewarded.loadDelay->unit, Delay::Unit::Seconds);
    // A delay of 0 frames is a real value and differs from a delay that was not given.
    EXPECT_EQ(rewarded.clickDelay->amount, 0.0);
    EXPECT_EQ(*rewarded.closeSeconds, 1.5);
    EXPECT_EQ(rewarded.loadErrors, std::vector<std::string>{"NO_FILL"});
    ASSERT_EQ(profile.networkChanges.size(), 2u);
    EXPECT_FALSE(profile.networkChanges[0].wifi);  // off the network is off the wifi too
    EXPECT_EQ(profile.networkChanges[1].at.amount, 9.0);
    EXPECT_TRUE(profile.networkChanges[1].reachable);
    // Being reachable does not imply wifi: the second change sets the two apart explicitly.
    EXPECT_FALSE(profile.networkChanges[1].wifi);
    ASSERT_TRUE(profile.userDataNotice);
    // The payload is kept as JSON text, so it is parsed again here; comparing the raw text would
    // tie the test to spacing and key order.
    EXPECT_EQ(nlohmann::json::parse(profile.userDataNotice->payload)["coins"], 2);
    ASSERT_EQ(profile.pauses.size(), 1u);
    EXPECT_EQ(profile.pauses[0].away.amount, 1.0);
    EXPECT_EQ(profile.foregroundTarget, "[Host]");
}

// Covers broken JSON as well as valid JSON of the wrong kind, such as a list. Either way the
// caller gets one problem and a complete profile, not an exception.
TEST(DeviceProfile, TextThatIsNotAProfileFallsBackToTheBuiltInOne) {
    for (const char* text : {"{not json", "[1, 2]", ""}) {
        std::vector<std::string> problems;
        const auto profile = DeviceProfile::Parse(text, {}, &problems);
        ASSERT_EQ(problems.size(), 1u) << text;
        EXPECT_THAT(problems[0], HasSubstr("using the built-in profile"));
        // Only the number of reactions is compared, as a sign that the built-in set was taken
        // over.
        EXPECT_EQ(profile.reactions.size(), DeviceProfile::Default().reactions.size());
    }
}

// Where the profile allows free JSON, the field holds it as text. An entry that is already a text
// is passed on unchanged, even when it is not JSON itself.
TEST(DeviceProfile, ValuesThatAreJsonBecomeTheirJsonText) {
    const auto profile = ParseClean(R"({
        "server_list": {"urls": ["http://a/"], "test_urls": []},
        "storage_root": null,
        "microphone": {"series": [{"volume": 3, "state": "OK"}, "not json at all"]},
        "reactions": {"selectImageFromAlbum": {"callback": "OnPickImageFinished", "payload": {"path": "/x.png"}}}
    })");
    EXPECT_EQ(nlohmann::json::parse(profile.serverList)["urls"][0], "http://a/");
    // null is an accepted value for the storage root and means none is set; ParseClean would have
    // failed the test had it been reported. The number 5 in an earlier test is a problem.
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
    // A relative path is joined to the folder of the profile file, not to the working directory:
    // icons/a.png in profiles/p.json becomes profiles/icons/a.png under the temporary folder. An
    // absolute path stays as written.
    EXPECT_EQ(profile.moreGameIcons, (std::vector<std::string>{(temp / "profiles" / "icons/a.png").string(), "/abs/b.png"}));
    EXPECT_EQ(profile.buttonImage, (temp / "profiles" / "btn.png").string());

    // The list was asserted empty above, so the single problem counted below must come from this
    // call. The returned profile is not needed here.
    DeviceProfile::Load(temp / "missing.json", &problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("cannot read"));
}

}  // namespace

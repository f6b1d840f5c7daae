/*
 * Checks how analytics events cross the native boundary: which Java objects are built, which
 * method is called with which arguments, and that references are released again. The fixture makes
 * the one-off handle lookup first, then empties the journal and counts live references, so each
 * test sees only its own steps. Steps turns the journal into short strings for comparing order,
 * while the simulated device tells what the native side received.
 */
#include "engine/native/NativeError.hpp"
#include "engine/native/Runtime.hpp"
#include "engine/native/sim/SimAnalytics.hpp"
#include "nativebridge/AnalyticsSDKScript.hpp"
#include "nativebridge/QorAnalyticsAdapter.hpp"
#include "shell/Util.hpp"
#include "tests/nativebridge/BridgeFixture.hpp"

namespace {

class AnalyticsTest : public hub::test::BridgeFixture {
protected:
    AnalyticsTest() {
        // The singleton handle is looked up once; start each test after that.
        analytics.GetDebugMode();
        Journal().Clear();
        // Taken after the lookup, so the kept handle is part of the count and an equal count later
        // means that no reference was left over.
        baseline = device->GetRuntime().Counts().live;
    }

    // "new <class>", "call <method>", "release <class>" for each boundary step, in order.
    std::vector<std::string> Steps() {
        std::vector<std::string> steps;
        for (const auto& e : Journal().Entries()) {
            const std::string kind = e["kind"];
            // Entries of other kinds, such as static field reads, are skipped, so lookups do not
            // disturb a comparison.
            if (kind == "new" || kind == "release") steps.push_back(kind + " " + e["class"].get<std::string>());
            if (kind == "call") steps.push_back("call " + e["method"].get<std::string>());
        }
        return steps;
    }

    hub::AnalyticsSDKScript analytics;
    std::size_t baseline = 0;
};

TEST_F(AnalyticsTest, AMapOfThreeEntriesCostsThreePutsAndSixStringsReleasedBeforeTheEvent) {
    const std::map<std::string, std::string> data{{"app", "cake"}, {"step", "2"}, {"result", "ok"}};
    analytics.SendEvent("download_completed", data);

    std::vector<std::string> expected{"new java.util.HashMap"};
    // Each entry's two strings are released before the next entry builds its own, so the number of
    // live references does not grow with the map. Three entries make 1 + 3 * 5 + 2 = 18 steps; the
    // event name adds none.
    for (int i = 0; i < 3; ++i) {
        expected.insert(expected.end(), {"new java.lang.String", "new java.lang.String", "call put", "release java.lang.String",
                                         "release java.lang.String"});
    }
    expected.insert(expected.end(), {"call sendEventByMap", "release java.util.HashMap"});
    EXPECT_EQ(Steps(), expected);

    const auto sent = Journal().Calls("sendEventByMap");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["args"][0], "download_completed");
    EXPECT_EQ(sent[0]["args"][1]["value"], nlohmann::json({{"app", "cake"}, {"step", "2"}, {"result", "ok"}}));
    EXPECT_EQ(device->GetRuntime().Counts().live, baseline);

    const auto& events = device->Analytics().Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].form, "map");
    EXPECT_EQ(events[0].params.size(), 3u);
}

TEST_F(AnalyticsTest, AnEmptyMapStillSendsTheEvent) {
    analytics.SendEvent("home_loading_finish", std::map<std::string, std::string>{});
    EXPECT_EQ(Steps(), (std::vector<std::string>{"new java.util.HashMap", "call sendEventByMap", "release java.util.HashMap"}));
    EXPECT_EQ(device->Analytics().Events().at(0).name, "home_loading_finish");
}

TEST_F(AnalyticsTest, AFailingPutSendsNothingAndLeavesNoReferenceBehind) {
    // The failure strikes the first put, so the second entry never gets its strings. The two
    // strings and the map are still released while the exception travels out.
    device->GetRuntime().InjectFailure("java.util.HashMap", "put", "java.lang.OutOfMemoryError: simulated", 1);
    const std::map<std::string, std::string> data{{"a", "1"}, {"b", "2"}};
    EXPECT_THROW(analytics.SendEvent("update_fail", data), engine::native::NativeError);
    EXPECT_TRUE(Journal().Calls("sendEventByMap").empty());
    EXPECT_EQ(Steps(), (std::vector<std::string>{"new java.util.HashMap", "new java.lang.String", "new java.lang.String", "call put",
                                                 "release java.lang.String", "release java.lang.String", "release java.util.HashMap"}));
    EXPECT_EQ(device->GetRuntime().Counts().live, baseline);
    EXPECT_TRUE(device->Analytics().Events().empty());
}

TEST_F(AnalyticsTest, TheOtherEventFormsPassTheirTypesAsDeclared) {
    // 1LL << 40 is 1099511627776, too large for 32 bits, so a cut to int on the way to the Java
    // long (J in the signature) would show.
    analytics.SendEvent("menu", "cooking", "open", 1LL << 40);
    analytics.StartSession(hub::AnalyticsType::AT_NATIVE | hub::AnalyticsType::AT_QUANTCAST);
    analytics.SetDebugMode(true);
    EXPECT_TRUE(analytics.GetDebugMode());

    const auto quadruple = Journal().Calls("sendEvent").at(0);
    EXPECT_EQ(quadruple["signature"], "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V");
    EXPECT_EQ(quadruple["args"][3], 1LL << 40);
    EXPECT_EQ(Journal().Calls("startSession").at(0)["args"][0], 10);
    const auto& event = device->Analytics().Events().at(0);
    EXPECT_EQ(event.form, "category");
    // Of the three texts passed, the second is stored as the event name.
    EXPECT_EQ(event.name, "cooking");
}

TEST_F(AnalyticsTest, ScriptEventsUseTheSingleTextFormWithoutATableAndTheSharedMapWithOne) {
    hub::Util::SendEventMap("level_start", nullptr);
    // The key "mode" is in the first table only, so if the shared map kept old keys, the second
    // event would carry it too.
    const std::map<std::string, std::string> first{{"level", "1"}, {"mode", "easy"}};
    hub::Util::SendEventMap("level_end", &first);
    const std::map<std::string, std::string> second{{"level", "2"}};
    hub::Util::SendEventMap("level_end", &second);

    const auto single = Journal().Calls("sendEvent");
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0]["args"], nlohmann::json::array({"level_start", ""}));
    const auto maps = Journal().Calls("sendEventByMap");
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[1]["args"][1]["value"], nlohmann::json({{"level", "2"}}));  // cleared, not merged
    EXPECT_EQ(hub::Util::EventParameters(), second);

    // Off the device even a call with a table must leave the journal empty. The fixture's
    // destructor sets the platform back.
    engine::Application::SetPlatform(engine::Platform::Desktop);
    Journal().Clear();
    hub::Util::SendEventMap("level_end", &first);
    EXPECT_EQ(Journal().Size(), 0u);
}

}  // namespace

/*
 * Drives hub::Report by raising log entries and exceptions, then checks what reached the simulated
 * device. A test first calls Start, which selects the device profile, adds the component and runs
 * a frame. It then logs something and reads two separate records: the exceptions held by the
 * internal services and the "exception" events held by analytics. Comparing both shows whether a
 * report was sent, dropped or replaced by a toast.
 */
#include "engine/core/ApplicationNotices.hpp"
#include "engine/core/Log.hpp"
#include "engine/native/sim/SimAnalytics.hpp"
#include "engine/native/sim/SimInternalServices.hpp"
#include "nativebridge/PluginManager.hpp"
#include "nativebridge/Report.hpp"
#include "tests/nativebridge/BridgeFixture.hpp"

#include <array>
#include <thread>

namespace {

using Exception = std::array<std::string, 3>;

class ReportTest : public hub::test::BridgeFixture {
protected:
    // The profile has to be in use before the component is added, and the frame gives the
    // component's start-up steps a chance to run before a test logs anything.
    void Start(std::string_view profile = "{}") {
        Use(profile);
        engine::SceneObject::Create("Shell").AddComponent<hub::Report>();
        Frames(1);
    }
    // Each entry holds name, message and full stack trace, in that order.
    const std::vector<Exception>& Recorded() { return device->Internal().RecordedExceptions(); }
    // Events with another name are skipped, and an exception event without a stackTrace parameter
    // adds nothing, so the result can be shorter than the event list.
    std::vector<std::string> AnalyticsTraces() {
        std::vector<std::string> traces;
        for (const auto& event : device->Analytics().Events()) {
            if (event.name != "exception") continue;
            for (const auto& [key, value] : event.params) {
                if (key == "stackTrace") traces.push_back(value);
            }
        }
        return traces;
    }
};

TEST_F(ReportTest, LoggedExceptionsAreSplitIntoNameAndMessageAndSentTwice) {
    Start();
    const std::string shortTrace(30, 's');
    const std::string longTrace(500, 'l');
    struct Case {
        std::string text, trace, name, message;
    };
    // The first colon is the one that splits, so "A: b: c" gives "A" and "b: c". Text without a
    // colon gets the name "Exception", and blanks around both parts are trimmed.
    const Case cases[] = {{"NullReferenceException: Object missing", shortTrace, "NullReferenceException", "Object missing"},
                          {"no colon here", shortTrace, "Exception", "no colon here"},
                          {"A: b: c", longTrace, "A", "b: c"},
                          {"  Spaced  :  out  ", "", "Spaced", "out"}};
    std::vector<Exception> expected;
    std::vector<std::string> traces;
    for (const auto& c : cases) {
        engine::Log::Exception(c.text, c.trace);
        expected.push_back({c.name, c.message, c.trace});
        // Analytics gets at most 99 characters of the trace: the 500-character trace is cut, while
        // the 30-character and empty ones pass whole. The internal services receive the uncut
        // text.
        traces.push_back(c.trace.substr(0, 99));
    }
    EXPECT_EQ(Recorded(), expected);
    EXPECT_EQ(AnalyticsTraces(), traces);
}

TEST_F(ReportTest, OtherLogTypesAreNotForwarded) {
    Start();
    engine::Log::Error("E: bad");
    engine::Log::Warning("W: careful");
    engine::Log::Info("I: fine");
    EXPECT_TRUE(Recorded().empty());
    EXPECT_TRUE(AnalyticsTraces().empty());
}

TEST_F(ReportTest, TestModeShowsAToastAndSendsNothing) {
    Start(R"({"test_mode": true})");
    engine::Log::Exception("E: boom", "at x");
    // The toast carries the text unsplit, then a line break and the trace.
    EXPECT_EQ(device->Internal().Toasts(), std::vector<std::string>{"E: boom\nat x"});
    EXPECT_TRUE(Recorded().empty());
    EXPECT_TRUE(AnalyticsTraces().empty());
}

TEST_F(ReportTest, AnUnhandledExceptionIsReportedLikeALoggedOne) {
    Start();
    engine::ApplicationNotices::RaiseUnhandledException("InvalidOperation: stop", "Game.Main.Run () (at a/b.cs:1)");
    EXPECT_EQ(Recorded(), (std::vector<Exception>{{"InvalidOperation", "stop", "Game.Main.Run () (at a/b.cs:1)"}}));
}

TEST_F(ReportTest, AnExceptionLoggedOnAWorkerThreadIsDropped) {
    Start();
    // Joining the thread before the check means the log call has finished when the record is read.
    std::thread([] { engine::Log::Exception("Worker: failed", "t"); }).join();
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(ReportTest, AFailingNativeCallIsLoggedOnceAndNotReportedAgain) {
    Start(R"({"failures": [{"class": "com.common.android.InternalInterfaceManager", "method": "recordVexaException", "message": "down"}]})");
    engine::LogCapture log;
    engine::Log::Exception("E: first", "t");
    // A count of one shows that logging the failure did not set off another report. The analytics
    // event still arrives although the other send failed.
    EXPECT_EQ(log.Count("Report>>forwarding an exception failed"), 1u);
    EXPECT_EQ(AnalyticsTraces(), std::vector<std::string>{"t"});
}

}  // namespace

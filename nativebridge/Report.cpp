/*
 * Brings two sources, the log and the unhandled-exception notice, together in HandleLog. What
 * passes its tests goes to Forward, which either shows a toast or sends an analytics event and
 * then a crash record. OnStartStep must run first, since it stores the thread id, listener ids and
 * test flag that the other methods read; OnDestroyed takes both listeners off again.
 */
#include "nativebridge/Report.hpp"

#include "engine/core/ApplicationNotices.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "nativebridge/PluginManager.hpp"

#include <exception>

namespace hub {

namespace {

// Whitespace alone gives an empty string. Both positions are inclusive, hence the + 1: " a b " has
// first 1 and last 3, so three characters are kept.
std::string Trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kSpace);
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

void Report::RegisterType() {
    // A function-local static is initialised once, so repeated calls register the type a single
    // time.
    static const bool done = (engine::TypeRegistry::Register<Report, engine::Behaviour>("Report"), true);
    (void)done;
}

namespace {
[[maybe_unused]] const bool kRegisteredAtStart = (Report::RegisterType(), true);
}  // namespace

// The first colon decides: "IOError: disk: full" gives "IOError" and "disk: full". A leading colon
// gives an empty name, not "Exception".
std::pair<std::string, std::string> Report::SplitNameAndMessage(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return {"Exception", Trim(text)};
    return {Trim(text.substr(0, colon)), Trim(text.substr(colon + 1))};
}

void Report::OnStartStep() {
    // Stored before the listeners are added, because HandleLog compares against it from the first
    // line on.
    mainThread_ = std::this_thread::get_id();
    logListener_ = engine::Log::AddListener([this](const engine::LogLine& line) { HandleLog(line); });
    noticeListener_ = engine::ApplicationNotices::UnhandledException().Subscribe(
        [this](const std::string& message, const std::string& stackTrace) {
            // Labelled as Exception so that it passes the type test in HandleLog.
            HandleLog({engine::LogType::Exception, message, stackTrace});
        });
    _isTest = PluginManager::Instance()->internalSDk().isTestMode();
}

void Report::OnDestroyed() {
    // Both callbacks capture this, so they must be removed before the object goes away. The
    // optionals are empty if OnStartStep never ran, and then nothing is removed.
    if (logListener_) engine::Log::RemoveListener(*logListener_);
    if (noticeListener_) engine::ApplicationNotices::UnhandledException().Unsubscribe(*noticeListener_);
    logListener_.reset();
    noticeListener_.reset();
}

void Report::HandleLog(const engine::LogLine& line) {
    if (line.type != engine::LogType::Exception) return;
    // The facades are main-thread objects; an exception logged on a worker is dropped here
    // (unhandled ones reach us on the main thread through the notice). A failure while
    // forwarding logs lines of its own, which must not be forwarded again.
    if (std::this_thread::get_id() != mainThread_ || forwarding_) return;
    forwarding_ = true;
    try {
        Forward(line.text, line.stackTrace);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Report>>forwarding an exception failed: ") + e.what());
    }
    // Also reached after a caught std::exception; if the flag stayed set, every later exception
    // would be dropped.
    forwarding_ = false;
}

void Report::Forward(const std::string& text, const std::string& stackTrace) {
    auto& hub = *PluginManager::Instance();
    if (_isTest) {
        hub.internalSDk().makeToast(text + "\n" + stackTrace);
        return;
    }
    _info.clear();
    // Analytics gets at most the first 99 characters of the trace, while the crash record below
    // gets all of it. A shorter or empty trace is taken as it is.
    _info["stackTrace"] = stackTrace.substr(0, kAnalyticsTraceLength);
    hub.analyticsPlugin().SendEvent("exception", _info);
    const auto [name, message] = SplitNameAndMessage(text);
    hub.internalSDk().RecordCustomException(name, message, stackTrace);
}

}  // namespace hub

/*
 * Takes the different analytics calls, turns each event into one common form and hands it to
 * Record, which keeps it in memory and writes a JSON line if a file is open. Sessions, user
 * properties, the debug flag and the sub-app name are kept beside the events; of these only the
 * sub-app name shows up in the lines.
 */
#include "engine/native/sim/SimAnalytics.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/native/JavaHashMap.hpp"
#include "engine/native/NativeError.hpp"
#include "engine/native/Runtime.hpp"
#include "engine/native/sim/DeviceProfile.hpp"

#include <nlohmann/json.hpp>

namespace engine::native::sim {

SimAnalytics::SimAnalytics(SimContext& context)
    : SimSingleton(context, std::string(kClassName)), debugMode_(context.profile.analyticsDebugMode) {}

// An earlier file is closed first, because opening a stream that is already open fails. A folder
// that can't be created shows up as a failed open; events are then still kept in memory.
bool SimAnalytics::OpenFile(const std::filesystem::path& path) {
    if (file_.is_open()) file_.close();
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_.is_open()) Log::Error("NativeBridge>>cannot write analytics events to " + path.string());
    return file_.is_open();
}

void SimAnalytics::Record(AnalyticsEvent event) {
    if (file_.is_open()) {
        nlohmann::json params = nlohmann::json::object();
        // If a key comes twice, the line holds the last value, while events_ keeps both pairs.
        for (const auto& [key, value] : event.params) params[key] = value;
        // The number counts all recorded events, not lines: with three events before the file was
        // opened, its first line has seq 4.
        nlohmann::json line{{"seq", events_.size() + 1},
                            {"frame", Player::Exists() ? Player::Current().Clock().frameCount : 0},
                            {"form", event.form},
                            {"event", event.name},
                            {"params", std::move(params)}};
        if (!subAppName_.empty()) line["sub_app"] = subAppName_;
        // The replace handler swaps invalid UTF-8 for a replacement character; the default would
        // throw.
        file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        file_.flush();
    }
    events_.push_back(std::move(event));
}

void SimAnalytics::DefineMethods() {
    auto none = [](auto) { return Result::None(); };
    Method("setGameObjName", "(T)V", [this](auto args) {
        SetTarget(args[0].TextOrEmpty());
        return Result::None();
    });
    Method("startSession", "(I)V", [this](auto) {
        ++sessions_;
        return Result::None();
    });
    Method("startAllSessions", "()V", [this](auto) {
        ++sessions_;
        return Result::None();
    });
    Method("endSession", "()V", none);
    Method("sendEvent", "(TT)V", [this](auto args) {
        Record({"label", args[0].TextOrEmpty(), {{"label", args[1].TextOrEmpty()}}});
        return Result::None();
    });
    Method("sendEvent", "(TTTJ)V", [this](auto args) {
        // A call with shop, buy, hat and 3 is stored under the name buy, with category shop, label
        // hat and value 3 as text.
        Record({"category",
                args[1].TextOrEmpty(),
                {{"category", args[0].TextOrEmpty()}, {"label", args[2].TextOrEmpty()}, {"value", std::to_string(args[3].LongValue())}}});
        return Result::None();
    });
    Method("sendEventByMap", "(TM)V", [this](auto args) {
        auto map = std::dynamic_pointer_cast<JavaHashMap>(context_.runtime.Resolve(args[1].ObjectValue()));
        // An object that is not a JavaHashMap gives a null cast, and nothing is recorded.
        if (!map) throw NativeError("java.lang.NullPointerException: sendEventByMap without a map");
        Record({"map", args[0].TextOrEmpty(), map->TextEntries()});
        return Result::None();
    });
    Method("sendScreenEvent", "(T)V", [this](auto args) {
        Record({"screen", args[0].TextOrEmpty(), {}});
        return Result::None();
    });
    Method("setSubAppName", "(T)V", [this](auto args) {
        subAppName_ = args[0].TextOrEmpty();
        return Result::None();
    });
    Method("setDebugMode", "(Z)V", [this](auto args) {
        debugMode_ = args[0].BoolValue();
        return Result::None();
    });
    Method("getDebugMode", "()Z", [this](auto) { return Result::Bool(debugMode_); });
    Method("setUserProperties", "(TT)V", [this](auto args) {
        userProperties_.emplace_back(args[0].TextOrEmpty(), args[1].TextOrEmpty());
        return Result::None();
    });
}

}  // namespace engine::native::sim

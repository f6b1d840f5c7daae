/*
 * Keeps the shell's current configuration: SetConfig parses new text, reports problems and
 * replaces the stored copy, and Reset restores the starting flags and defaults.
 */
#include "shell/AppConst.hpp"

#include "engine/core/Log.hpp"

namespace hub {

namespace {
const char* TrueFalse(bool value) { return value ? "True" : "False"; }
}  // namespace

void AppConst::SetConfig(std::string_view text) {
    std::string problems;
    Config parsed = Config::Parse(text, &problems);
    if (!problems.empty()) engine::Log::Warning(problems);
    config_ = std::move(parsed);
    // Runs after the assignment because it changes the stored copy: with wrapVersion 7, prelaunch
    // and test mode, both scripts and the log see 0.
    if (config_.prelaunch && IsNativeTestMode()) config_.wrapVersion = 0;
    engine::Log::Info("wrapVersion:" + std::to_string(config_.wrapVersion) +
                      "     resVersion:" + std::to_string(config_.resVersion) +
                      "   isPrelaunch:" + TrueFalse(config_.prelaunch) +
                      "   testLocalUrl:" + TrueFalse(config_.testLocalUrl));
}

void AppConst::Reset() {
    UpdateMode = false;
    DebugMode = true;
    config_ = Config{};
}

}  // namespace hub

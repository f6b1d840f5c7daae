#pragma once

#include "shell/Config.hpp"

#include <string>
#include <string_view>

namespace hub {

// Process-wide constants and flags of the shell, readable (and partly writable) by scripts.
class AppConst {
public:
    static constexpr std::string_view appKey = "com.rvt.mainapp";
    static constexpr std::string_view LuaTempDir = "tempDir";
    static constexpr std::string_view ExtName = ".kbnd";
    static constexpr std::string_view AssetDir = "StreamingAssets";
    static constexpr bool LuaByteMode = false;
    static constexpr bool LuaBundleMode = true;

    // Off until the launch sequence switches it on: updates and downloads then touch no network.
    static inline bool UpdateMode = false;
    // Selects the test server tree; the launch replaces it with the native test-mode flag.
    static inline bool DebugMode = true;

    static bool Is64bit() { return sizeof(void*) == 8; }

    static const Config& config() { return config_; }
    // Parses "config.json" text and makes it the current configuration (see docs/architecture.md).
    static void SetConfig(std::string_view text);

    static int wrapVersion() { return config_.wrapVersion; }
    static int resVersion() { return config_.resVersion; }
    static bool isPrelaunch() { return config_.prelaunch; }
    static const std::string& getAndroidLocalPro() { return config_.androidLocalPro; }
    static const std::string& getIosLocalPro() { return config_.iosLocalPro; }

    // Whether the native SDK reports test mode (answered by the native bridge).
    static bool IsNativeTestMode();

    // Back to the state at process start (tests).
    static void Reset();

private:
    static inline Config config_{};
};

}  // namespace hub

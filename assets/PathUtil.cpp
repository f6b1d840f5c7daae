#include "assets/PathUtil.hpp"

#include "engine/core/Application.hpp"

namespace hub {

// Derived from the application's folders on every read: the host sets those once before the
// first frame, so the values do not change while the program runs (and tests can move them).
std::string PathUtil::streamingAssetPath() {
    const auto& folders = engine::Application::Folders();
    if (engine::Application::GetPlatform() == engine::Platform::Android && !folders.androidPackage.empty()) {
        return "jar:file://" + folders.androidPackage + "!/assets/";
    }
    return "file://" + folders.content + "/";
}

std::string PathUtil::persistentDataPath() { return "file://" + engine::Application::Folders().persistentData + "/"; }

std::string PathUtil::temporaryCachePath() { return "file://" + engine::Application::Folders().temporaryCache + "/"; }

}  // namespace hub

/*
 * Runs the launch page's update step against a countdown. The start step finishes at once on the
 * editor shortcut; otherwise it waits for the network callback, which fills the shared updater's
 * four callback slots and starts an update of the main app. Finish is reached when the updater has
 * nothing left to do, when it fails or the network is missing, or when the frame step uses up the
 * budget. `_updateTimeOut` keeps the countdown running, and `_isOverUpdateStep` turns away network
 * callbacks that come after the end.
 */
#include "shell/MainAppLaunchController.hpp"

#include "distribution/AppUpdateAndDownloader.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/HandleField.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/widgets/Slider.hpp"
#include "nativebridge/AnalyticsSDKScript.hpp"
#include "nativebridge/PluginManager.hpp"
#include "shell/AppConst.hpp"
#include "shell/Util.hpp"

#include <charconv>
#include <map>

namespace hub {

namespace {

// The whole text has to be a number: "1500" gives 1500, while "", "15x" and a value too large for
// long long give nullopt.
std::optional<long long> Milliseconds(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

void MainAppLaunchController::RegisterType() {
    static const bool done = [] {
        engine::TypeRegistry::Register<MainAppLaunchController, engine::Behaviour>(std::string(kClassName))
            .Field("luaCom", &MainAppLaunchController::luaCom)
            .Field("loadingBarGroup", &MainAppLaunchController::loadingBarGroup)
            .Field("loadingslider", &MainAppLaunchController::loadingslider)
            .Field("_markTime", &MainAppLaunchController::_markTime)
            .Field("_waitTimeOut", &MainAppLaunchController::_waitTimeOut)
            .Field("_updateTimeOut", &MainAppLaunchController::_updateTimeOut)
            .Field("_isOverUpdateStep", &MainAppLaunchController::_isOverUpdateStep)
            .Method("SetProgress", &MainAppLaunchController::SetProgress)
            .Method("SetMarkTimeString", &MainAppLaunchController::SetMarkTimeString);
        return true;
    }();
    (void)done;
}

namespace {
[[maybe_unused]] const bool kRegisteredAtStart = (MainAppLaunchController::RegisterType(), true);
}  // namespace

void MainAppLaunchController::SetProgress(float value, float time) {
    engine::Slider* bar = loadingslider.Get();
    if (!bar) return;
    engine::Tweens::Kill(*bar);
    engine::Tweens::Value(*bar, value, time);
}

void MainAppLaunchController::OnStartStep() {
    if (auto* group = loadingBarGroup.Get()) engine::Tweens::Fade(*group, 1.0f, 0.1);
    if (developmentShortcut && engine::Application::IsEditor()) {
        Finish("editor test");
        return;
    }
    UpdateStep();
}

void MainAppLaunchController::UpdateStep() {
    // The budget counts from the launch start, not from this page's.
    _waitTimeOut -= static_cast<float>(SecondsSinceMark());
    // Set before the network callback is added: Finish clears the flag, and a callback arriving
    // during that call must not find the countdown switched on again afterwards.
    _updateTimeOut = true;
    AppConst::UpdateMode = true;
    AppConst::DebugMode = AppConst::IsNativeTestMode();
    engine::Log::Info("AddNetworkCheckCallBack");
    const engine::Handle<MainAppLaunchController> self(this);
    PluginManager::Instance()->AddNetworkCheckCallBack([self](const std::string&) {
        if (auto* controller = self.Get()) {
            controller->OnNetworkReady();
        } else {
            engine::Log::Info("Network is OK");
        }
    });
}

void MainAppLaunchController::OnNetworkReady() {
    engine::Log::Info("Network is OK");
    // After a timeout the scripts have already been switched on, so a late network callback must
    // not start another update.
    if (_isOverUpdateStep) return;
    if (!PluginManager::netAvailable()) {
        Finish("fail");
        return;
    }
    AppUpdateAndDownloader& updater = *AppUpdateAndDownloader::Instance();
    const engine::Handle<MainAppLaunchController> self(this);
    // The update fills the bar's stretch from 0.2 to 0.6: p = 0 gives 0.2, p = 0.5 gives 0.4 and p
    // = 1 gives 0.6. Killing the running tween first keeps two of them from pulling the bar at
    // once.
    updater.OnProgress = [self](float p) {
        auto* controller = self.Get();
        engine::Slider* bar = controller ? controller->loadingslider.Get() : nullptr;
        if (!bar) return;
        engine::Tweens::Kill(*bar);
        engine::Tweens::Value(*bar, 0.2f + 0.4f * p, 0.15);
    };
    updater.OnComplete = [self](const std::string&) {
        // After a download the second pass finds nothing to do and ends in OnNoUpdate.
        if (self) AppUpdateAndDownloader::Instance()->UpdateGame(std::string(AppUpdateAndDownloader::MAINAPP), -1);
    };
    updater.OnNoUpdate = [self] {
        // The pointer is taken to a local before ClearUpdateCallbacks empties the slot this lambda
        // was assigned to; nothing after that call reads the capture.
        auto* controller = self.Get();
        if (!controller) return;
        controller->ClearUpdateCallbacks();
        engine::Log::Info("MainAppLauch 更新完成");
        controller->Finish("normal");
    };
    updater.OnFail = [self](const std::string&) {
        auto* controller = self.Get();
        if (!controller) return;
        controller->ClearUpdateCallbacks();
        AppUpdateAndDownloader::Instance()->CancelDownload();
        engine::Log::Info("MainAppLauch 更新失败");
        controller->Finish("fail");
    };
    updater.UpdateGame(std::string(AppUpdateAndDownloader::MAINAPP), -1);
}

// Counts down what UpdateStep left of the budget. With 25 seconds and a launch begun 4 seconds
// earlier, 21 remain; begun 30 seconds earlier, the rest is -5 and the next frame step ends the
// launch with "timeout".
void MainAppLaunchController::OnFrameStep() {
    if (!_updateTimeOut) return;
    _waitTimeOut -= static_cast<float>(engine::Time::DeltaTime());
    std::string line = "CountDown:";
    line += std::to_string(_waitTimeOut);
    engine::Log::Info(line);
    if (_waitTimeOut > 0.0f) return;
    _updateTimeOut = false;
    ClearUpdateCallbacks();
    AppUpdateAndDownloader::Instance()->CancelDownload();
    Finish("timeout");
}

void MainAppLaunchController::ClearUpdateCallbacks() {
    // Cleared first, so that a transfer finishing late has no effect on the page.
    if (!AppUpdateAndDownloader::IsInited()) return;
    AppUpdateAndDownloader& updater = *AppUpdateAndDownloader::Instance();
    updater.OnProgress = {};
    updater.OnComplete = {};
    updater.OnNoUpdate = {};
    updater.OnFail = {};
}

// The common end of every path. The flags and the reason are set before `luaCom` goes active, so
// code started by that already finds the launch finished.
void MainAppLaunchController::Finish(const std::string& reason) {
    _updateTimeOut = false;
    _isOverUpdateStep = true;
    finishReason_ = reason;
    // Taken before the activation, so the reported time does not include the start of the scripts.
    const long long seconds = SecondsSinceMark();
    if (auto* start = luaCom.Get()) start->SetActive(true);
    const std::map<std::string, std::string> parameters{{"reason", reason}, {"time_spent", std::to_string(seconds)}};
    PluginManager::Instance()->analyticsPlugin().SendEvent("home_loading_finish", parameters);
}

// The division drops the fraction: a mark of 10000 and a present time of 12999 give 2. An empty
// mark does not parse, so the result is 0 and the budget stays whole.
long long MainAppLaunchController::SecondsSinceMark() const {
    const auto mark = Milliseconds(_markTime);
    const auto now = Milliseconds(Util::GetTimeString());
    if (!mark || !now) return 0;
    return (*now - *mark) / 1000;
}

}  // namespace hub

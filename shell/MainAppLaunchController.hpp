#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class CanvasGroup;
class SceneObject;
class Slider;
}  // namespace engine

namespace hub {

// On the launch page: fades the loading bar in, brings the main app's packs up to date within
// the time budget (counted from the launch start) and then switches `luaCom` on, which starts
// the scripts. Each launch finishes exactly once, with "normal", "fail", "timeout" or
// "editor test"; a network-ready callback after that only logs.
class MainAppLaunchController : public engine::Behaviour {
public:
    static constexpr std::string_view kClassName = "MainAppLaunchController";

    engine::Handle<engine::SceneObject> luaCom;
    engine::Handle<engine::CanvasGroup> loadingBarGroup;
    engine::Handle<engine::Slider> loadingslider;
    std::string _markTime;
    float _waitTimeOut = 25.0f;
    bool _updateTimeOut = false;
    bool _isOverUpdateStep = false;

    // Off for a player that emulates a device: the launch then never takes the development
    // environment's shortcut, whatever platform it names.
    static inline bool developmentShortcut = true;

    static void RegisterType();

    // Stops the bar's running tween and tweens it to `value` over `time` seconds (for content).
    void SetProgress(float value, float time);
    void SetMarkTimeString(std::string text) { _markTime = std::move(text); }
    // The reason the launch finished with, once it has.
    const std::optional<std::string>& FinishReason() const { return finishReason_; }

    void OnStartStep() override;
    void OnFrameStep() override;

private:
    void UpdateStep();
    void OnNetworkReady();
    void ClearUpdateCallbacks();
    void Finish(const std::string& reason);
    // Whole seconds since `_markTime` (0 when it does not read as a time).
    long long SecondsSinceMark() const;

    std::optional<std::string> finishReason_;
};

}  // namespace hub

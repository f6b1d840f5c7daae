#pragma once

#include "apps/hubshell/ErrorWatch.hpp"
#include "apps/hubshell/LogFile.hpp"
#include "apps/hubshell/ShellOptions.hpp"
#include "engine/core/HookSlot.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace engine {
class InputReplay;
class Player;
class RenderSystem;
namespace gl {
class GlRenderBackend;
}
namespace net {
class RequestEngine;
}
namespace native::sim {
class SimulatedDevice;
}
}  // namespace engine

namespace hub {

// Everything a player command runs on: platform and folders, the build configuration from the
// content folder's "config.json", the player on its clock, the request engine pumped in each
// frame and the simulated device. Set-up problems the user can fix (a profile that cannot be
// read, a bad platform) are a UsageError; the destructor takes it all down in order.
class ShellRuntime {
public:
    explicit ShellRuntime(ShellOptions options);
    ~ShellRuntime();
    ShellRuntime(const ShellRuntime&) = delete;
    ShellRuntime& operator=(const ShellRuntime&) = delete;

    const ShellOptions& Options() const { return options_; }
    engine::Player& GetPlayer() { return *player_; }
    engine::native::sim::SimulatedDevice& Device() { return *device_; }
    int FrameCount() const { return frames_; }
    // Whether a content server is known: the --server option or the device's server list.
    bool KnowsServer() const;

    // One frame of Options().dt. While transfers run, first waits a little for them so that a
    // virtual clock does not race ahead of the network.
    void Step();
    // Steps until the player is asked to quit (its code), an interrupt arrives (130), with
    // --strict an error line was logged (1, at the end of that frame), `until` holds or the
    // frame limit is reached (nothing for the last two).
    std::optional<int> RunFrames(std::optional<int> maxFrames, const std::function<bool()>& until = {});
    // Seconds between frame starts with --real-time: one over the target frame rate when one is
    // set (engine::Application), else --dt.
    double FrameInterval() const;
    // From now on SIGINT and SIGTERM end RunFrames at the next frame instead of the process.
    static void StopOnSignals();

private:
    void SetUpFolders();
    void ReadConfig();
    void StartDevice();
    void LoadReplay();
    void StartAudio();
    void StartRender();
    // Writes the --screenshot file from the last frame; then the render path goes, before the
    // player, so every GL object is released while its context stands.
    void StopRender();
    // Writes this frame when --screenshot-at lists it.
    void SaveListedFrame();

    std::optional<int> StrictEnd() const;

    ShellOptions options_;
    // First in, last out: they see every line of the run.
    std::unique_ptr<LogFile> logFile_;
    std::unique_ptr<ErrorWatch> errors_;
    std::unique_ptr<engine::Player> player_;
    std::unique_ptr<engine::net::RequestEngine> requests_;
    engine::HookSlot logHook_;
    engine::HookSlot pumpHook_;
    std::unique_ptr<engine::native::sim::SimulatedDevice> device_;
    std::unique_ptr<engine::InputReplay> replay_;
    std::unique_ptr<engine::RenderSystem> render_;
    engine::gl::GlRenderBackend* gl_ = nullptr;  // owned by render_ when drawing for real
    int frames_ = 0;
    std::size_t nextShot_ = 0;   // the next of --screenshot-at's frames
    std::optional<std::chrono::steady_clock::time_point> lastFrame_;
};

}  // namespace hub

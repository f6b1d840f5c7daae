/*
 * Builds the player with its services from the parsed options, runs its frames and takes
 * everything down in order. The constructor sets process-wide state first (platform, screen,
 * folders, configuration), then creates the player, transfers, simulated device, sound and
 * drawing, since the later parts use the earlier ones. RunFrames is the loop: between frames it
 * looks for a reason to end, and otherwise lets Step advance the player by one frame. The frame
 * counter is shared by the limit, the listed screenshots and the final screenshot, and it is never
 * reset between calls to RunFrames.
 */
#include "apps/hubshell/ShellRuntime.hpp"

#include "distribution/AppUpdateAndDownloader.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/sdl/SdlAudioDevice.hpp"
#include "engine/audio/sndfile/WavFileDevice.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/StoredSettings.hpp"
#include "engine/input/InputReplay.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/lua/ScriptSandbox.hpp"
#include "engine/native/sim/SimulatedDevice.hpp"
#include "engine/net/Address.hpp"
#include "engine/net/LocalReader.hpp"
#include "engine/net/RequestEngine.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/gl/GlRenderBackend.hpp"
#include "nativebridge/PluginManager.hpp"
#include "shell/AppConst.hpp"

#include <array>
#include <csignal>
#include <cstdio>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace hub {

namespace fs = std::filesystem;

namespace {

// Set by SIGINT/SIGTERM; the frame loop ends at the next frame and shuts down in order.
volatile std::sig_atomic_t g_interrupted = 0;

std::string FolderOr(const fs::path& chosen, const std::string& fallback) {
    return chosen.empty() ? fallback : fs::absolute(chosen).lexically_normal().string();
}

// The whole of a local or packaged file, or nothing.
std::optional<std::string> ReadLocal(const std::string& url) {
    std::string error;
    auto reader = engine::net::OpenLocalReader(engine::net::ParseAddress(url), error);
    if (!reader) return std::nullopt;
    std::string text;
    std::array<std::byte, 16384> chunk{};
    while (const std::size_t n = reader->Read(chunk, error)) text.append(reinterpret_cast<const char*>(chunk.data()), n);
    // Read gives 0 both at the end and on failure, and only the error text tells them apart. A
    // file that breaks off midway yields nothing instead of its first part, while an empty file
    // yields an empty string.
    if (!error.empty()) return std::nullopt;
    return text;
}

// The demo release is built for android and ios; the other platforms read the android one.
std::string DemoContent(std::string_view platform) {
    return std::string(HUB_DEMO_CONTENT) + (platform == "ios" ? "/ios/content" : "/android/content");
}

}  // namespace

ShellRuntime::ShellRuntime(ShellOptions options) : options_(std::move(options)) {
    // The log copy and the error watch come first, so that lines logged by the steps below reach
    // them too.
    if (!options_.log.empty()) logFile_ = std::make_unique<LogFile>(options_.log);
    if (options_.strict) errors_ = std::make_unique<ErrorWatch>();
    const auto platform = engine::ParsePlatform(options_.platform);
    if (!platform) throw UsageError("--platform " + options_.platform + ": use android, ios, editor or desktop");
    // Loaded before the process-wide settings below are touched, so a bad session changes none of
    // them.
    if (!options_.input.empty()) LoadReplay();
    engine::Log::SetEcho(true);
    engine::Application::SetPlatform(*platform);
    engine::Screen::SetSize(options_.screenWidth, options_.screenHeight);
    engine::lua::ScriptSandbox::SetUnsafeScripts(options_.unsafeScripts);
    // Must come before ReadConfig, which builds its address from the folders set here.
    SetUpFolders();
    engine::StoredSettings::Reload();
    ReadConfig();
    AppUpdateAndDownloader::SetServerOverride(options_.server);

    player_ = std::make_unique<engine::Player>();
    requests_ = std::make_unique<engine::net::RequestEngine>();
    if (logFile_) {
        // Before anything else of the frame logs, so each line carries this frame's number.
        logHook_ = player_->AddHook(engine::FramePhase::Messages, engine::hook_order::kLogFrame, [this] {
            logFile_->SetFrame(player_->Clock().frameCount, player_->Clock().time);
        });
    }
    // Transfers are pumped once per frame from inside the player's step. The hook uses requests_,
    // so the player has to go before the request engine does, as the destructor arranges.
    pumpHook_ = player_->AddHook(engine::FramePhase::Messages, engine::hook_order::kTransfers, [this] { requests_->Pump(); });
    StartDevice();
    if (replay_) engine::InputSystem::Instance().Play(*replay_);
    StartAudio();
    StartRender();
}

void ShellRuntime::LoadReplay() {
    // A session that cannot be replayed exactly is refused whole, every bad line named, before
    // anything starts.
    replay_ = std::make_unique<engine::InputReplay>(engine::InputReplay::Load(options_.input));
    if (replay_->Ok()) return;
    std::string message = "--input: the input replay cannot be used:";
    for (const std::string& problem : replay_->Problems()) message += "\n  " + problem;
    throw UsageError(message);
}

// The mixer goes with the player, so the WAV file is complete once the player is gone.
void ShellRuntime::StartAudio() {
    // Game sound holds still while a full-screen advertisement is up.
    PluginManager::SetGameAudioPause([](bool paused) { engine::AudioListener::SetPaused(paused); });
    if (!options_.audioOut.empty()) {
        try {
            engine::AudioMixer::Current().SetDevice(std::make_unique<engine::WavFileDevice>(options_.audioOut.string()));
        } catch (const std::exception& e) {
            // A sound file that was asked for but cannot be written ends the start, whereas a
            // missing sound output below only costs a warning.
            throw UsageError("--audio-out " + options_.audioOut.string() + ": cannot be written (" + e.what() + ")");
        }
    } else if (options_.audio) {
        try {
            engine::AudioMixer::Current().SetDevice(std::make_unique<engine::SdlAudioDevice>());
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("audio: ") + e.what() + "; the run goes on with the silent device");
            return;
        }
    }
    if (options_.audio || !options_.audioOut.empty()) engine::Log::Info("audio: " + engine::AudioMixer::Current().Device().Name());
}

void ShellRuntime::StartRender() {
    std::unique_ptr<engine::gl::GlRenderBackend> backend;
    try {
        if (options_.window) {
            backend = engine::gl::GlRenderBackend::CreateWindow(engine::Screen::Width(), engine::Screen::Height(), "hubshell");
        } else if (!options_.screenshot.empty() || options_.screenshotEvery > 0 || !options_.screenshotAt.empty()) {
            backend = engine::gl::GlRenderBackend::CreateHeadless(engine::Screen::Width(), engine::Screen::Height());
        }
    } catch (const std::exception& error) {
        throw UsageError(std::string(options_.window ? "--window" : "--screenshot") + ": " + error.what());
    }
    // Taken before the back-end is moved into the RenderSystem, which owns it from then on. gl_
    // only borrows it and stays null when no drawing option was given, so its users test it first.
    gl_ = backend.get();
    // Only a window needs this request, for the options that save a frame after it was drawn.
    // Periodic screenshots are set up separately on the next line.
    if (gl_ && options_.window && (!options_.screenshot.empty() || !options_.screenshotAt.empty())) gl_->KeepLastFrame(true);
    if (gl_ && options_.screenshotEvery > 0) gl_->SetScreenshotEvery(options_.screenshotEvery, options_.screenshotFolder.string());
    // Without a drawing option the null back-end still culls and raises the render callbacks.
    render_ = std::make_unique<engine::RenderSystem>(*player_, std::move(backend));
}

void ShellRuntime::StopRender() {
    // The last frame can only be saved while the back-end still exists, and there is none to save
    // when no frame has run.
    if (gl_ && !options_.screenshot.empty() && frames_ > 0) {
        if (gl_->SaveScreenshot(options_.screenshot.string())) engine::Log::Info("hubshell: screenshot " + options_.screenshot.string());
    }
    // Cleared together with render_, whose back-end it points into.
    gl_ = nullptr;
    render_.reset();
}

ShellRuntime::~ShellRuntime() {
    // The render system was built on the player and holds the back-end, so it goes before the
    // player.
    StopRender();
    // The player takes its scene objects (the script runtime closes with its manager), then every
    // asset pack and asset, while what it owns still stands; then the services they used.
    player_.reset();
    requests_.reset();
    device_.reset();
    // The override and the pause callback belong to the process, not to this object, so they are
    // taken back here.
    AppUpdateAndDownloader::SetServerOverride({});
    PluginManager::SetGameAudioPause({});
    // Saved last, so that settings changed while the player was closing are included.
    engine::StoredSettings::Save();
}

void ShellRuntime::SetUpFolders() {
    const engine::AppFolders defaults = engine::Application::DefaultFolders();
    engine::AppFolders folders{
        .content = FolderOr(options_.content, DemoContent(options_.platform)),
        .persistentData = FolderOr(options_.data, defaults.persistentData),
        .temporaryCache = FolderOr(options_.cache, defaults.temporaryCache),
        .applicationData = FolderOr(options_.appData, defaults.applicationData),
        .androidPackage = FolderOr(options_.package, {}),
    };
    if (!folders.androidPackage.empty() && !fs::is_regular_file(folders.androidPackage)) {
        throw UsageError("--package " + folders.androidPackage + ": no such file");
    }
    // With a package the content is read from the archive, so the content folder need not exist.
    if (folders.androidPackage.empty() && !fs::is_directory(folders.content)) {
        throw UsageError("content folder " + folders.content + " does not exist (build the project or pass --content)");
    }
    for (const std::string* writable : {&folders.persistentData, &folders.temporaryCache, &folders.applicationData}) {
        std::error_code error;
        fs::create_directories(*writable, error);
        // The folder itself is tested instead of the error code, as a folder that was already
        // there is just as good as a new one.
        if (!fs::is_directory(*writable)) throw UsageError("cannot create the folder " + *writable);
    }
    // Published only after every check has passed.
    engine::Application::SetFolders(std::move(folders));
}

void ShellRuntime::ReadConfig() {
    const engine::AppFolders& folders = engine::Application::Folders();
    const std::string url = folders.androidPackage.empty() ? "file://" + folders.content + "/config.json"
                                                           : "jar:file://" + folders.androidPackage + "!/assets/config.json";
    // Puts the defaults in place first, so a missing config.json leaves a complete configuration
    // behind the warning.
    AppConst::Reset();
    if (auto text = ReadLocal(url)) {
        AppConst::SetConfig(*text);
    } else {
        engine::Log::Warning("hubshell: no config.json at " + url + "; using the default build configuration");
    }
}

void ShellRuntime::StartDevice() {
    std::vector<std::string> problems;
    engine::native::sim::DeviceProfile profile;
    if (options_.device.empty()) {
        profile = engine::native::sim::DeviceProfile::Load(HUB_DEFAULT_DEVICE_PROFILE, &problems);
    } else {
        // A profile named by the user must exist. Problems found inside a profile are only logged,
        // and the run goes on with what was loaded.
        if (!fs::is_regular_file(options_.device)) throw UsageError("--device " + options_.device.string() + ": no such file");
        profile = engine::native::sim::DeviceProfile::Load(options_.device, &problems);
    }
    for (const std::string& problem : problems) engine::Log::Warning(problem);
    device_ = std::make_unique<engine::native::sim::SimulatedDevice>(std::move(profile));
    if (!options_.journal.empty() && !device_->OpenJournalFile(options_.journal)) {
        throw UsageError("--journal " + options_.journal.string() + ": cannot be written");
    }
    if (!options_.analytics.empty() && !device_->OpenAnalyticsFile(options_.analytics)) {
        throw UsageError("--analytics " + options_.analytics.string() + ": cannot be written");
    }
    AppConst::DebugMode = AppConst::IsNativeTestMode();
}

bool ShellRuntime::KnowsServer() const {
    // Reads the device's profile, so it can only be asked once StartDevice has run.
    return !options_.server.empty() || !device_->Profile().serverList.empty();
}

void ShellRuntime::Step() {
    const auto started = std::chrono::steady_clock::now();
    // On the virtual clock frames can pass much faster than real transfers. Waiting up to 5 ms
    // while any are running or queued keeps a frame limit from being used up before the data
    // arrives.
    if (requests_->RunningCount() + requests_->QueuedCount() > 0) requests_->WaitForActivity(std::chrono::milliseconds(5));
    double dt = options_.dt;
    if (options_.realTime) {
        // The real clock: a frame lasts what the wall clock says, paced to the target frame rate.
        if (lastFrame_) dt = std::chrono::duration<double>(started - *lastFrame_).count();
        // The first real-time frame has no predecessor and keeps options_.dt. Later ones last from
        // one start to the next, the sleep at the end of Step included.
        lastFrame_ = started;
    }
    player_->Step(dt);
    // Counted after the step, so the first frame is number 1, as in the list for --screenshot-at.
    ++frames_;
    SaveListedFrame();
    // Measured from the start of the frame: at 50 frames per second, one that took 5 ms sleeps
    // about 15 ms more. A frame that overran 20 ms does not sleep, and the next dt is longer
    // accordingly.
    if (options_.realTime) std::this_thread::sleep_until(started + std::chrono::duration<double>(FrameInterval()));
}

void ShellRuntime::SaveListedFrame() {
    const std::vector<int>& listed = options_.screenshotAt;
    // Comparing one entry is enough because the list rises without repeats and frames_ grows by
    // one per step. With 5 and 30 listed, the index waits at 5, then at 30, then runs off the end.
    if (!gl_ || nextShot_ >= listed.size() || listed[nextShot_] != frames_) return;
    // Moves on before saving, since a failed shot cannot be retried once the next frame is drawn.
    ++nextShot_;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", frames_);
    const std::string path = (options_.screenshotFolder / name).string();
    if (gl_->SaveScreenshot(path)) engine::Log::Info("hubshell: screenshot " + path);
}

double ShellRuntime::FrameInterval() const {
    const int rate = engine::Application::TargetFrameRate();
    // A rate of 30 gives about 0.033 seconds; zero or less means no target, and the virtual frame
    // length is used.
    return rate > 0 ? 1.0 / rate : options_.dt;
}

// Returns an exit status, or nothing when `until` holds or the limit is reached, so the caller
// must test its condition again to tell those two apart. The limit counts all frames of this
// runtime: RunExec passes the same limit twice, and if installing took 200 of 3600 frames, the
// script has 3400 left.
std::optional<int> ShellRuntime::RunFrames(std::optional<int> maxFrames, const std::function<bool()>& until) {
    while (!maxFrames || frames_ < *maxFrames) {
        // The player's own quit request is asked first, so its status wins over an interrupt, a
        // strict error or a closed window in the same frame.
        if (auto code = player_->QuitRequested()) return code;
        if (g_interrupted) {
            engine::Log::Info("hubshell: interrupted; shutting down");
            return 130;
        }
        if (auto code = StrictEnd()) return code;
        if (!render_->Backend().KeepRunning()) {
            engine::Log::Info("hubshell: the window was closed; shutting down");
            return 0;
        }
        // Tested before stepping, so a condition that already holds costs no frame. An empty
        // function means that there is no condition.
        if (until && until()) return std::nullopt;
        Step();
    }
    // The loop ends on the limit before looking at what the last frame did, so a quit or an error
    // from that frame is picked up here.
    if (auto code = player_->QuitRequested()) return code;
    return StrictEnd();
}

// Being asked between frames, it lets the frame that logged the error finish. Errors logged while
// the runtime was being built count too and end the run before its first frame.
std::optional<int> ShellRuntime::StrictEnd() const {
    if (!errors_ || !errors_->Seen()) return std::nullopt;
    engine::Log::Info("hubshell: --strict: an error was logged (\"" + errors_->First() + "\"); ending with status 1");
    return 1;
}

void ShellRuntime::StopOnSignals() {
    // The handler does nothing but set the flag, because little else is allowed inside a signal
    // handler; the loop does the logging and returns the status. The flag is never cleared, so
    // later calls to RunFrames end as well.
    const auto stop = [](int) { g_interrupted = 1; };
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
}

}  // namespace hub

#include "distribution/BackgroundUnzip.hpp"

#include "distribution/Loom.hpp"
#include "distribution/ZipUtility.hpp"
#include "engine/core/Log.hpp"

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace hub {

namespace {

// Clears the busy flag however the extraction ends.
class FinishGuard {
public:
    explicit FinishGuard(std::function<void()> finish) : finish_(std::move(finish)) {}
    ~FinishGuard() { finish_(); }
    FinishGuard(const FinishGuard&) = delete;
    FinishGuard& operator=(const FinishGuard&) = delete;

private:
    std::function<void()> finish_;
};

}  // namespace

BackgroundUnzip::BackgroundUnzip(Runner runner)
    : runner_(runner ? std::move(runner) : Runner(Loom::RunAsync)) {}

BackgroundUnzip::~BackgroundUnzip() { WaitUntilIdle(); }

BackgroundUnzip& BackgroundUnzip::Shared() {
    static BackgroundUnzip instance;
    return instance;
}

void BackgroundUnzip::Start(std::string archivePath, std::string targetFolder) {
    inFlight_.fetch_add(1);
    try {
        runner_([this, archivePath = std::move(archivePath), targetFolder = std::move(targetFolder)] {
            Extract(archivePath, targetFolder);
        });
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("cannot start the background extraction: ") + error.what());
        Finished();
    }
}

void BackgroundUnzip::Extract(const std::string& archivePath, const std::string& targetFolder) {
    FinishGuard guard([this] { Finished(); });
    if (ZipUtility::UnzipFile(archivePath, targetFolder)) return;
    std::error_code error;
    if (!std::filesystem::exists(archivePath, error)) return;
    std::filesystem::remove(archivePath, error);
    if (error) engine::Log::Warning("cannot delete the failed archive '" + archivePath + "': " + error.message());
}

void BackgroundUnzip::Finished() {
    // Notify under the lock: a waiter that sees the flag clear may destroy this object at once.
    std::lock_guard lock(idleMutex_);
    inFlight_.fetch_sub(1);
    idle_.notify_all();
}

void BackgroundUnzip::WaitUntilIdle() const {
    std::unique_lock lock(idleMutex_);
    idle_.wait(lock, [this] { return inFlight_.load() == 0; });
}

}  // namespace hub

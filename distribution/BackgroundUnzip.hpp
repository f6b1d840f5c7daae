#pragma once

#include "distribution/ExtractionJob.hpp"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace hub {

// Extracts downloaded archives off the main thread. The busy flag is set before the work is
// handed to the runner and cleared when it ends; the main-thread routine polls IsBusy() once a
// frame. A failed extraction deletes the archive so the next attempt downloads it again.
//
// One flag covers every extraction started here: it stays set until the last of them ends, so
// a waiter never goes on while an archive is still being written out.
class BackgroundUnzip {
public:
    using Runner = std::function<void(std::function<void()>)>;

    // `runner` hands a task to a worker thread; Loom::RunAsync unless a test gives its own.
    explicit BackgroundUnzip(Runner runner = {});
    ~BackgroundUnzip();  // waits for extractions still running
    BackgroundUnzip(const BackgroundUnzip&) = delete;
    BackgroundUnzip& operator=(const BackgroundUnzip&) = delete;

    // The instance the download flows share.
    static BackgroundUnzip& Shared();

    // Sets the flag, then hands UnzipFile(archivePath, targetFolder) to the runner.
    void Start(std::string archivePath, std::string targetFolder);
    // The same, with the extraction's own result and progress to wait on.
    std::shared_ptr<ExtractionJob> StartJob(std::string archivePath, std::string targetFolder);

    bool IsBusy() const { return inFlight_.load() != 0; }

    // Blocks until the flag is clear (for shutdown and tests; frames poll IsBusy instead).
    void WaitUntilIdle() const;

private:
    void Extract(const std::string& archivePath, const std::string& targetFolder, ExtractionJob& job);
    void Finished();

    Runner runner_;
    std::atomic<std::size_t> inFlight_{0};
    mutable std::mutex idleMutex_;
    mutable std::condition_variable idle_;
};

}  // namespace hub

/*
 * Runs archive extractions through a replaceable runner and tracks how many are in flight.
 * StartJob raises the count and hands the work over; Extract unpacks, deletes an archive that
 * failed, lowers the count and then settles the job. Destruction blocks until the count is back to
 * 0, since running work still uses this object.
 */
#include "distribution/BackgroundUnzip.hpp"

#include "distribution/Loom.hpp"
#include "distribution/ZipUtility.hpp"
#include "engine/core/Log.hpp"

#include <zip.h>

#include <algorithm>
#include <cstdint>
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

// Reports the bytes written so far as a share of the archive's uncompressed size.
class JobProgress final : public UnzipCallback {
public:
    JobProgress(ExtractionJob& job, std::uint64_t total) : job_(job), total_(total) {}
    void OnPostUnzip(const UnzipEntry& entry) override {
        written_ += entry.size;
        // Four entries of 1000 bytes report 0.25, 0.5, 0.75 and 1. A total of 0 reports nothing,
        // and the cap covers entries whose size was missing from the total.
        if (total_ > 0) job_.SetProgress(static_cast<float>(std::min(1.0, static_cast<double>(written_) / static_cast<double>(total_))));
    }

private:
    ExtractionJob& job_;
    std::uint64_t total_;
    std::uint64_t written_ = 0;
};

// The sum of the entries' uncompressed sizes, from the central directory alone.
std::uint64_t UncompressedSize(const std::string& archivePath) {
    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
    if (!archive) return 0;
    std::uint64_t total = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        // An entry whose size is not recorded is left out of the sum.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) total += stat.size;
    }
    zip_discard(archive);
    return total;
}

}  // namespace

BackgroundUnzip::BackgroundUnzip(Runner runner)
    : runner_(runner ? std::move(runner) : Runner(Loom::RunAsync)) {}

BackgroundUnzip::~BackgroundUnzip() { WaitUntilIdle(); }

BackgroundUnzip& BackgroundUnzip::Shared() {
    static BackgroundUnzip instance;
    return instance;
}

void BackgroundUnzip::Start(std::string archivePath, std::string targetFolder) {
    StartJob(std::move(archivePath), std::move(targetFolder));
}

std::shared_ptr<ExtractionJob> BackgroundUnzip::StartJob(std::string archivePath, std::string targetFolder) {
    auto job = std::make_shared<ExtractionJob>();
    // Counted before the hand-over, so WaitUntilIdle cannot return while a job is about to start.
    inFlight_.fetch_add(1);
    try {
        // The closure shares ownership of the job, which keeps it alive when the caller drops the
        // returned pointer, as Start does.
        runner_([this, job, archivePath = std::move(archivePath), targetFolder = std::move(targetFolder)] {
            Extract(archivePath, targetFolder, *job);
        });
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("cannot start the background extraction: ") + error.what());
        job->Finish(false);
        Finished();
    }
    return job;
}

void BackgroundUnzip::Extract(const std::string& archivePath, const std::string& targetFolder, ExtractionJob& job) {
    bool succeeded = false;
    // The job is told last, after a failed archive is gone and the busy count is down.
    FinishGuard guard([this, &job, &succeeded] {
        Finished();
        job.Finish(succeeded);
    });
    JobProgress progress(job, UncompressedSize(archivePath));
    succeeded = ZipUtility::UnzipFile(archivePath, targetFolder, {}, &progress);
    // A successful extraction leaves the archive where it is.
    if (succeeded) return;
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

// Must not be called from inside a job: that job's own count would keep the wait from ending.
void BackgroundUnzip::WaitUntilIdle() const {
    std::unique_lock lock(idleMutex_);
    idle_.wait(lock, [this] { return inFlight_.load() == 0; });
}

}  // namespace hub

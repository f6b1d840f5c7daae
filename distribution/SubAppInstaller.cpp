/*
 * Fetches, extracts and removes a sub-app's archives in coroutine steps, with helpers for space,
 * elapsed time and progress ranges. The meta text that CheckZipFileMeta fetches is meant for
 * FetchArchive, which parses it for the size, checks the free space and passes it on to the
 * download. Extraction runs as a job that the routine polls once a frame. Results go out through
 * raw pointers, so their targets must stay alive until the routine has finished.
 */
#include "distribution/SubAppInstaller.hpp"

#include "distribution/ArchiveDownload.hpp"
#include "distribution/BackgroundUnzip.hpp"
#include "distribution/ZipMeta.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/net/BufferHandler.hpp"
#include "engine/net/WebRequest.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace hub {

namespace {

namespace fs = std::filesystem;
using engine::Log;

std::uint64_t SizeOnDisk(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    // A file that is missing or cannot be examined counts as 0 bytes, the same as nothing fetched
    // yet.
    return error ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace

std::uint64_t SubAppInstaller::SpaceNeeded(std::uint64_t archiveSize, std::uint64_t onDisk) {
    // Adds the bytes still to fetch to one more full archive size: with 100 in total and 30 on
    // disk that is 70 + 100 = 170. A file at or past the full size earns no credit, which gives
    // 200.
    const std::uint64_t left = onDisk < archiveSize ? archiveSize - onDisk : archiveSize;
    return left + archiveSize;
}

std::string SubAppInstaller::ElapsedText(std::chrono::steady_clock::time_point start) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    // The cast cuts off the fraction and ".0" is fixed text, so 12.9 seconds read "12.0".
    return std::to_string(seconds) + ".0";
}

engine::Routine SubAppInstaller::FetchText(std::string address, std::string* text, bool* ok) {
    engine::net::WebRequest request(address);
    auto& body = request.SetHandler(std::make_unique<engine::net::BufferHandler>());
    request.SetHeader("Accept-Encoding", "");
    request.Send();
    // The request and this waiter both live in the coroutine frame, so the captured reference
    // stays valid while the routine is suspended.
    engine::WaitUntil done([&request] { return request.IsDone(); });
    co_await done;
    *ok = request.Error().empty() && request.ResponseCode() == 200;
    *text = *ok ? body.Text() : std::string();
}

// Each pair reads as a start and a width. With three steps the second runs from 0.1 to 0.5, where
// the third begins, and that one ends at 0.9. A step outside the known ones gets a range of no
// width.
std::pair<float, float> SubAppInstaller::StepRange(int step, int total, bool oneStepFills) {
    if (oneStepFills && total == 1 && step == 1) return {0.0f, 1.0f};
    if (total == 3) {
        if (step == 1) return {0.0f, 0.1f};
        if (step == 2) return {0.1f, 0.4f};
        if (step == 3) return {0.5f, 0.4f};
        return {0.0f, 0.0f};
    }
    if (step == 1) return {0.0f, 0.4f};
    if (step == 2 || step == 3) return {0.5f, 0.4f};
    return {0.0f, 0.0f};
}

// A failed fetch is not reported as an error: it leaves `metaText` empty, which FetchArchive takes
// as having no meta to check against.
engine::Routine SubAppInstaller::CheckZipFileMeta(std::string address, std::string suffix, std::string* metaText) {
    bool ok = false;
    // Named, not built in the co_await: g++ 12 destroys some co_await temporaries twice.
    std::string metaAddress = address + ".txt";
    if (!suffix.empty()) metaAddress += "?" + suffix;
    co_await FetchText(metaAddress, metaText, &ok);
    if (!ok) metaText->clear();
}

engine::Routine SubAppInstaller::FetchArchive(std::string address, std::string suffix, std::string localFile,
                                              std::string metaText, DownloadSettings settings,
                                              std::function<void(float)> progress, ArchiveResult* result) {
    const std::string query = suffix.empty() ? std::string() : "?" + suffix;
    result->metaText = metaText;
    std::optional<ZipMeta> meta;
    if (!metaText.empty()) {
        std::string why;
        meta = ZipMeta::Parse(result->metaText, &why);
        if (!meta) Log::Warning("Download... the zip meta of " + address + " is unusable (" + why + "): fetched without a check");
    }
    // Without usable meta the size is given as 0, and the space check below is skipped because
    // there is nothing to compare.
    result->totalSize = meta ? static_cast<std::int32_t>(meta->Size()) : 0;

    std::error_code error;
    fs::create_directories(fs::path(localFile).parent_path(), error);
    if (meta) {
        // Fail before a byte is written rather than with a half-written archive.
        const std::uint64_t onDisk = SizeOnDisk(localFile);
        const std::uint64_t needed = SpaceNeeded(meta->Size(), onDisk <= meta->Size() ? onDisk : 0);
        const std::uint64_t free = settings.freeSpace(engine::Application::Folders().persistentData);
        if (free < needed) {
            // Only the reason is written on this path; `ok` keeps the value the caller put into
            // the result.
            result->reason = "not enough free space for " + fs::path(localFile).filename().string() + ": needs " +
                             std::to_string(needed) + " bytes, " + std::to_string(free) + " bytes free";
            Log::Error("Download... " + result->reason);
            co_return;
        }
    }

    Log::Info("Download..." + address + query);
    ArchiveDownload download(address + query, localFile, meta, settings);
    download.OnProgress = std::move(progress);
    co_await engine::WaitFor(download);
    // The outcome is read after disposal, so ArchiveDownload has to keep its flags and reason
    // beyond that call.
    download.Dispose();
    if (download.AlreadyComplete()) Log::Info("Download...和本地相同:" + localFile);
    result->alreadyComplete = download.AlreadyComplete();
    result->ok = !download.IsError();
    if (!result->ok) result->reason = download.Reason();
}

engine::Routine SubAppInstaller::Extract(std::string archive, std::string folder, std::function<void(float)> progress,
                                         bool* ok) {
    // Holding a share of the job keeps it alive for as long as this routine polls it.
    const std::shared_ptr<ExtractionJob> job = BackgroundUnzip::Shared().StartJob(archive, folder);
    while (!job->Done()) {
        if (progress) progress(job->Progress());
        co_await engine::WaitEndOfFrame();
    }
    // The job may finish between two polls with the last reported value below 1, so the end is
    // reported separately, for a failed job as well.
    if (progress) progress(1.0f);
    *ok = job->Succeeded();
    if (!*ok) Log::Error("UnZip>> " + archive + " did not extract into " + folder);
}

engine::Routine SubAppInstaller::RemoveArchives(std::string app) {
    const fs::path data(engine::Application::Folders().persistentData);
    const std::vector<std::string> names{app + "lua.zip", app + ".zip", app + "raw.zip"};
    for (const std::string& name : names) {
        std::error_code error;
        // A missing archive costs no frame, while each attempted deletion is followed by a wait,
        // so large deletions do not pile up in one frame.
        if (!fs::exists(data / name, error)) continue;
        fs::remove(data / name, error);
        co_await engine::WaitNextFrame();
    }
}

}  // namespace hub

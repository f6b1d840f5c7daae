#pragma once

#include "distribution/ArchiveResult.hpp"
#include "distribution/DownloadSettings.hpp"
#include "engine/core/Routine.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace hub {

// The steps that the foreground and the background sub-app installs share. Each is a routine
// that owns what it creates, so stopping the install's routine disposes its transfer.
class SubAppInstaller {
public:
    // The zip meta of an archive: archive address + ".txt" (+ "?" + suffix); "" when it could
    // not be fetched.
    static engine::Routine CheckZipFileMeta(std::string address, std::string suffix, std::string* metaText);

    // With the zip meta's text, checks the free space, then downloads and checks the archive
    // (ArchiveDownload). `address` has no query; `suffix` is the server's query text.
    // `progress` hears the transfer's 0..1.
    static engine::Routine FetchArchive(std::string address, std::string suffix, std::string localFile,
                                        std::string metaText, DownloadSettings settings,
                                        std::function<void(float)> progress, ArchiveResult* result);

    // Where an archive step reports: offset + scale x p. Steps 1 to 3 of 3 take 0-0.1,
    // 0.1-0.5 and 0.5-0.9; of any other count, step 1 takes 0-0.4 and steps 2 and 3 0.5-0.9;
    // with `oneStepFills` a single step takes 0-1.
    static std::pair<float, float> StepRange(int step, int total, bool oneStepFills);
    // Within a step's range the transfer takes this share and the extraction the rest.
    static constexpr float kTransferShare = 0.8f;

    // Extracts in the background and waits for the end of the extraction at the end of each
    // frame. `progress` hears the extraction's 0..1.
    static engine::Routine Extract(std::string archive, std::string folder, std::function<void(float)> progress, bool* ok);

    // A small text; `ok` only for a whole body with status 200.
    static engine::Routine FetchText(std::string address, std::string* text, bool* ok);

    // Deletes the sub-app's archives from the data folder, one per frame.
    static engine::Routine RemoveArchives(std::string app);

    // The bytes a download needs: what is left to fetch, plus as much again to extract it.
    static std::uint64_t SpaceNeeded(std::uint64_t archiveSize, std::uint64_t onDisk);

    // Whole seconds since `start` with one decimal ("12.0"), for "download_time".
    static std::string ElapsedText(std::chrono::steady_clock::time_point start);
};

}  // namespace hub

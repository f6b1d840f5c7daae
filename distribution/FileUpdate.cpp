/*
 * Decides which files an update needs and puts the fetched ones in place. Changes compares the
 * stored map with the server list and returns FileChange records; the caller fetches to their
 * `temporary` paths, then calls Verify and, if that holds, Commit. Commit does not check contents
 * itself. The stored list is replaced last, so it does not name hashes of files that failed to
 * move.
 */
#include "distribution/FileUpdate.hpp"

#include "engine/core/Log.hpp"
#include "shell/Util.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace hub {

namespace {

namespace fs = std::filesystem;
using engine::Log;

// Hex digits may differ in case. The four-iterator form of std::equal also gives false for
// different lengths.
bool SameDigest(std::string_view actual, std::string_view expected) {
    return std::equal(actual.begin(), actual.end(), expected.begin(), expected.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool NeedsFetching(const std::map<std::string, std::string>& stored, const FileList::Entry& entry, const fs::path& local) {
    const auto known = stored.find(entry.path);
    // Hashes are compared as plain text here, so any change of the hash field causes a fetch, also
    // when it is no MD5 digest.
    if (known == stored.end() || known->second != entry.hash) return true;
    std::error_code error;
    return !fs::exists(local, error);  // only a file the list knows needs the look
}

// Replaces the target with one rename: there is no moment without a file at the target.
bool MoveIntoPlace(const FileChange& change) {
    std::error_code error;
    fs::rename(change.temporary, change.target, error);
    if (error == std::errc::is_a_directory) {
        // An empty folder in the way goes, as it always did; one with anything in it stays.
        std::error_code ignored;
        // If the folder is not empty, remove fails and `error` still holds the first rename's
        // is_a_directory, which is reported below.
        if (fs::remove(change.target, ignored)) fs::rename(change.temporary, change.target, error);
    }
    if (error) {
        Log::Error("AppUpdateAndDownload>> cannot move " + change.temporary.string() + ": " + error.message());
        return false;
    }
    return true;
}

}  // namespace

std::vector<FileChange> FileUpdate::Changes(const std::map<std::string, std::string>& stored, const FileList& serverList,
                                            const fs::path& dataFolder) {
    const auto& entries = serverList.Entries();
    std::map<std::string_view, std::size_t> lastLine;
    // For paths A, B, A this leaves A at 2 and B at 1, so the loop below skips index 0 and returns
    // B, then A. The keys are views into `entries`, which outlives the map.
    for (std::size_t i = 0; i < entries.size(); ++i) lastLine[entries[i].path] = i;

    std::vector<FileChange> changes;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (lastLine[entry.path] != i) continue;  // a later line names the same path
        // This has to come before the join: with an absolute right-hand side, operator/ drops
        // dataFolder altogether.
        if (!StaysInside(entry.path)) {
            Log::Error("AppUpdateAndDownload>> refused a path outside the data folder: " + entry.path);
            continue;
        }
        const fs::path local = dataFolder / entry.path;
        if (NeedsFetching(stored, entry, local)) changes.emplace_back(entry.path, entry.hash, local);
    }
    return changes;
}

bool FileUpdate::Verify(std::span<const FileChange> changes) {
    bool whole = true;
    for (const auto& change : changes) {
        // Without an MD5 digest in the list there is nothing to compare with, so the file passes
        // unchecked.
        if (!IsMd5Hash(change.hash)) continue;
        const std::string actual =
            change.fetchedMd5.empty() ? Util::md5file(change.temporary.string()) : change.fetchedMd5;
        // An empty digest counts as a mismatch. The loop goes on after one, so a single call
        // deletes all damaged files.
        if (actual.empty() || !SameDigest(actual, change.hash)) {
            Log::Error("AppUpdateAndDownload>> damaged download (MD5 mismatch): " + change.target.string());
            std::error_code ignored;
            fs::remove(change.temporary, ignored);
            whole = false;
        }
    }
    return whole;
}

bool FileUpdate::Commit(std::span<const FileChange> changes, const fs::path& listFile, std::string_view listText) {
    bool allInPlace = true;
    // Every file is tried, so that one stuck file does not hold back the others.
    for (const auto& change : changes) allInPlace = MoveIntoPlace(change) && allInPlace;
    if (!allInPlace) {
        Log::Error("AppUpdateAndDownload>> not every file is in place; " + listFile.string() + " stays as it was");
        return false;
    }
    if (!WriteAtomically(listFile, listText)) {
        Log::Error("AppUpdateAndDownload>> cannot write " + listFile.string());
        return false;
    }
    return true;
}

bool FileUpdate::WriteAtomically(const fs::path& path, std::string_view text) {
    // The temporary file lies beside its target, "list.txt.tmp" for "list.txt", because a rename
    // cannot cross file systems.
    const fs::path temporary = path.string() + ".tmp";
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();  // small writes stay buffered: a full disk only shows here
        // The stream keeps its failed state, so this one test covers opening, writing and closing.
        if (!out) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, path, error);
    if (!error) return true;
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
}

bool FileUpdate::StaysInside(std::string_view name) {
    if (name.empty() || name.find('\\') != std::string_view::npos || name.find(':') != std::string_view::npos) {
        return false;
    }
    // Normalising resolves inner steps first: "a/../b" becomes "b" and passes, "a/../../b" becomes
    // "../b" and is refused, and "a/.." becomes ".", the data folder itself, and is refused too.
    const fs::path relative = fs::path(std::string(name)).lexically_normal();
    if (relative.is_absolute() || relative.empty()) return false;
    const auto first = *relative.begin();
    return first != ".." && first != ".";
}

}  // namespace hub

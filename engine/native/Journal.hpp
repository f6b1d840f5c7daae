#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <vector>

namespace engine::native {

// Everything that crossed the native boundary, in order: class lookups, static field reads,
// object creation, calls (with arguments and result or error), releases and callback
// deliveries. Kept in memory (up to a capacity, oldest dropped first) and, when a file is
// open, written as one JSON object per line as it happens. docs/device-profile.md lists the
// entry kinds and their keys.
class Journal {
public:
    Journal() = default;
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Adds "seq" (from 1) to the entry and records it. Safe from any thread.
    void Add(nlohmann::json entry);

    std::vector<nlohmann::json> Entries() const;
    std::vector<nlohmann::json> Entries(std::string_view kind) const;
    // Entries of kind "call" for one method name (every method when the name is empty).
    std::vector<nlohmann::json> Calls(std::string_view method = {}) const;
    // The method names of every "call" entry, in order (a compact view for tests).
    std::vector<std::string> CallNames() const;
    std::size_t Size() const;
    void Clear();

    // Oldest entries are dropped beyond this many (0 keeps nothing in memory; the file still
    // gets every entry).
    void SetCapacity(std::size_t capacity);

    // Starts writing to the file (replacing it). False, with an error line, when it cannot be opened.
    bool OpenFile(const std::filesystem::path& path);
    void CloseFile();

private:
    mutable std::mutex mutex_;
    std::deque<nlohmann::json> entries_;
    std::size_t capacity_ = 100000;
    std::uint64_t nextSeq_ = 1;
    std::ofstream file_;
};

}  // namespace engine::native

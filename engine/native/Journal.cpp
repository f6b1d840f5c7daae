/*
 * Numbers each entry, writes it to the open file, if there is one, and keeps it in a bounded
 * queue. One mutex guards the queue, the counter and the file, so file order and memory order
 * agree. Queries return copies, which stay valid while other threads go on adding.
 */
#include "engine/native/Journal.hpp"

#include "engine/core/Log.hpp"

namespace engine::native {

Journal::~Journal() { CloseFile(); }

void Journal::Add(nlohmann::json entry) {
    std::lock_guard lock(mutex_);
    // Numbered under the lock, so numbers rise in recording order. Clear and OpenFile do not
    // restart the count.
    entry["seq"] = nextSeq_++;
    if (file_.is_open()) {
        // An indent of -1 keeps the entry on one line, and the replace handler stops invalid UTF-8
        // from throwing.
        file_ << entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // Flushing per entry keeps the lines written so far if the process dies.
        file_.flush();
    }
    if (capacity_ == 0) return;
    entries_.push_back(std::move(entry));
    while (entries_.size() > capacity_) entries_.pop_front();
}

std::vector<nlohmann::json> Journal::Entries() const {
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

std::vector<nlohmann::json> Journal::Entries(std::string_view kind) const {
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> found;
    for (const auto& entry : entries_) {
        // The default lets an entry without a kind be skipped rather than throw.
        if (entry.value("kind", "") == kind) found.push_back(entry);
    }
    return found;
}

std::vector<nlohmann::json> Journal::Calls(std::string_view method) const {
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> found;
    for (const auto& entry : entries_) {
        if (entry.value("kind", "") != "call") continue;
        if (method.empty() || entry.value("method", "") == method) found.push_back(entry);
    }
    return found;
}

std::vector<std::string> Journal::CallNames() const {
    std::vector<std::string> names;
    // No lock is taken here, because Calls takes it and the mutex is not recursive.
    for (const auto& entry : Calls()) names.push_back(entry.value("method", ""));
    return names;
}

std::size_t Journal::Size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void Journal::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void Journal::SetCapacity(std::size_t capacity) {
    std::lock_guard lock(mutex_);
    capacity_ = capacity;
    while (entries_.size() > capacity_) entries_.pop_front();
}

bool Journal::OpenFile(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    // Opening a stream that is already open would fail.
    if (file_.is_open()) file_.close();
    std::error_code error;
    // The error is not checked here; a missing directory shows up as a failed open below.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_.is_open()) {
        Log::Error("NativeBridge>>cannot write the native journal to " + path.string());
        return false;
    }
    return true;
}

void Journal::CloseFile() {
    std::lock_guard lock(mutex_);
    if (file_.is_open()) file_.close();
}

}  // namespace engine::native

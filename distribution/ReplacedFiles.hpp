#pragma once

#include "distribution/FileDescriptor.hpp"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

namespace hub {

// Takes old files out of the way of new ones for the price of removing a name. On ext4 freeing
// a file's blocks costs several times writing a new file of that size, and it happens at the
// last close of an unlinked file: so each old file is held open while it is unlinked, and a
// thread of its own closes it. The destructor waits until every old file is closed.
class ReplacedFiles {
public:
    ReplacedFiles() = default;
    ~ReplacedFiles();
    ReplacedFiles(const ReplacedFiles&) = delete;
    ReplacedFiles& operator=(const ReplacedFiles&) = delete;

    // Frees the name for a new file. False, with errno set, when there is something there that
    // cannot be unlinked (a folder, say); true when there was nothing.
    bool Remove(const std::filesystem::path& path);

private:
    void Hand(FileDescriptor file);
    void CloseQueued();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<FileDescriptor> queue_;
    bool stopping_ = false;
    std::thread closer_;
};

}  // namespace hub

#include "distribution/ReplacedFiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace hub {

namespace {

// Enough to keep the closer busy; past it the caller closes, so open files stay few.
constexpr std::size_t kMaxQueued = 128;

}  // namespace

ReplacedFiles::~ReplacedFiles() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (closer_.joinable()) closer_.join();
}

bool ReplacedFiles::Remove(const std::filesystem::path& path) {
    struct stat info {};
    FileDescriptor old;
    // Only regular files are worth holding, and opening anything else could have effects.
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_blocks > 0) {
        old = FileDescriptor(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    }
    if (::unlink(path.c_str()) != 0) {
        const int error = errno;
        old = FileDescriptor();
        errno = error;
        return error == ENOENT;
    }
    if (old.Get() >= 0) Hand(std::move(old));
    return true;
}

void ReplacedFiles::Hand(FileDescriptor file) {
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= kMaxQueued) return;  // closed here, as `file` goes
        if (!closer_.joinable()) {
            try {
                closer_ = std::thread([this] { CloseQueued(); });
            } catch (const std::system_error&) {
                return;  // no thread to be had: closed here
            }
        }
        queue_.push_back(std::move(file));
    }
    wake_.notify_one();
}

void ReplacedFiles::CloseQueued() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        FileDescriptor file = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        file = FileDescriptor();  // the expensive part, outside the lock
        lock.lock();
    }
}

}  // namespace hub

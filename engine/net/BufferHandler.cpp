#include "engine/net/BufferHandler.hpp"

#include <algorithm>

namespace engine::net {

namespace {
// An announced length is only a hint; a lying server must not make us reserve gigabytes.
constexpr std::uint64_t kMaxReserve = 16 * 1024 * 1024;
}  // namespace

bool BufferHandler::ReceiveData(std::span<const std::byte> chunk) {
    data_.insert(data_.end(), chunk.begin(), chunk.end());
    return true;
}

void BufferHandler::ReceiveContentLength(std::uint64_t length) {
    data_.reserve(static_cast<std::size_t>(std::min(length, kMaxReserve)));
}

std::string BufferHandler::Text() const {
    return {reinterpret_cast<const char*>(data_.data()), data_.size()};
}

}  // namespace engine::net

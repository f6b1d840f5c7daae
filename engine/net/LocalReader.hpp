#pragma once

#include "engine/net/Address.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine::net {

// Reads a local file or an archive entry piece by piece, so that a big file never sits in
// memory whole.
class LocalReader {
public:
    virtual ~LocalReader() = default;

    virtual std::uint64_t Size() const = 0;
    // Fills up to `into.size()` bytes and returns how many; 0 at the end. On a read error
    // returns 0 and sets `error`.
    virtual std::size_t Read(std::span<std::byte> into, std::string& error) = 0;
};

// Opens a File or Archive address; null with `error` set when the file or entry is missing.
std::unique_ptr<LocalReader> OpenLocalReader(const Address& address, std::string& error);

}  // namespace engine::net

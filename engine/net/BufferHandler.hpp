#pragma once

#include "engine/net/ReceiveHandler.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace engine::net {

// Collects a whole body in memory; for small files.
class BufferHandler final : public ReceiveHandler {
public:
    BufferHandler() = default;

    bool ReceiveData(std::span<const std::byte> chunk) override;
    void ReceiveContentLength(std::uint64_t length) override;
    void CompleteContent() override { complete_ = true; }

    std::span<const std::byte> Data() const { return data_; }
    std::string Text() const;
    // True once the body arrived in full.
    bool IsComplete() const { return complete_; }

private:
    std::vector<std::byte> data_;
    bool complete_ = false;
};

}  // namespace engine::net

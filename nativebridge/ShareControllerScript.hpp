#pragma once

#include "engine/native/Arg.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hub {

// Sharing and picture saving through the native internal services.
class ShareControllerScript {
public:
    void SetGameObjectNameForShare(std::string_view name);
    const std::string& GameObjectName() const { return gameObjectName_; }

    void ShareToAll(engine::native::NullableText message, engine::native::NullableText imagePath);
    void ShareToFacebook(engine::native::NullableText message, engine::native::NullableText imagePath);
    void ShareToTwitter(engine::native::NullableText message, engine::native::NullableText imagePath);
    void ShareToEmail(engine::native::NullableText subject, engine::native::NullableText message, engine::native::NullableText imagePath);
    // The album save with path as the folder name; the saved file's path, or nothing (always
    // nothing off a device platform). length is not used.
    std::optional<std::string> SaveImage(std::string_view path, std::span<const std::uint8_t> imageBytes, std::int32_t length);

private:
    std::string gameObjectName_;
};

}  // namespace hub

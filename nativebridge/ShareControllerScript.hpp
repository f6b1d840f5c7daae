#pragma once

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

    void ShareToAll(std::string_view message, std::string_view imagePath);
    void ShareToFacebook(std::string_view message, std::string_view imagePath);
    void ShareToTwitter(std::string_view message, std::string_view imagePath);
    void ShareToEmail(std::string_view subject, std::string_view message, std::string_view imagePath);
    // The album save with path as the folder name; the saved file's path, or nothing (always
    // nothing off a device platform). length is not used.
    std::optional<std::string> SaveImage(std::string_view path, std::span<const std::uint8_t> imageBytes, std::int32_t length);

private:
    std::string gameObjectName_;
};

}  // namespace hub

#pragma once

#include "nativebridge/PERMISSION.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace hub {

// Runtime permission requests. The answer arrives as "onPermissionGranted" or
// "onPermissionDenied" with the request code as text.
class RuntimePermissionScript {
public:
    // A process-wide instance, separate from the plugin hub's, with no registered name.
    static RuntimePermissionScript& getInstance();

    void setGameObjectName(std::string_view name);
    const std::string& GameObjectName() const { return gameObjectName_; }
    void requestRuntimePermissions(std::int32_t requestCode, PERMISSION permission);

private:
    std::string gameObjectName_;
};

}  // namespace hub

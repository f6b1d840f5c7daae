/*
 * Hands permission requests to QorPermissionAdapter on a device platform and drops them elsewhere.
 */
#include "nativebridge/RuntimePermissionScript.hpp"

#include "nativebridge/DevicePlatform.hpp"
#include "nativebridge/QorPermissionAdapter.hpp"

namespace hub {

RuntimePermissionScript& RuntimePermissionScript::getInstance() {
    static RuntimePermissionScript instance;
    return instance;
}

void RuntimePermissionScript::setGameObjectName(std::string_view name) {
    // Stored ahead of the platform test, so GameObjectName() gives the name off a device too.
    gameObjectName_ = std::string(name);
    if (IsDevicePlatform()) QorPermissionAdapter::getInstance().setGameObjectName(name);
}

void RuntimePermissionScript::requestRuntimePermissions(std::int32_t requestCode, PERMISSION permission) {
    if (IsDevicePlatform()) {
        // The enum's numeric value is passed on unchanged as the 64-bit set.
        QorPermissionAdapter::getInstance().requestRuntimePermissions(requestCode, static_cast<std::int64_t>(permission));
    }
}

}  // namespace hub

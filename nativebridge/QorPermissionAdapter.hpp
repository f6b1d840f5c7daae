#pragma once

#include <cstdint>
#include <string_view>

namespace hub {

// Calls on the native runtime-permission singleton. Main thread only.
class QorPermissionAdapter {
public:
    static constexpr std::string_view kSetGameObjectName = "setGameObjectName";
    static constexpr std::string_view kRequestRuntimePermissions = "requestRuntimePermissionsForVexa3D";

    static QorPermissionAdapter& getInstance();

    void setGameObjectName(std::string_view name);
    // The permission set travels as a 64-bit integer.
    void requestRuntimePermissions(std::int32_t requestCode, std::int64_t permissions);

private:
    QorPermissionAdapter() = default;
};

}  // namespace hub

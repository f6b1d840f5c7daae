/*
 * Passes two requests to the native permission manager object, fetched again from AndroidHelper
 * for each call. Both are void calls, so no outcome comes back through this class.
 */
#include "nativebridge/QorPermissionAdapter.hpp"

#include "engine/native/NativeCalls.hpp"
#include "nativebridge/AndroidHelper.hpp"

namespace hub {

using engine::native::Arg;

QorPermissionAdapter& QorPermissionAdapter::getInstance() {
    static QorPermissionAdapter instance;
    return instance;
}

void QorPermissionAdapter::setGameObjectName(std::string_view name) {
    engine::native::CallVoid(AndroidHelper::getPermissionManagerAndroidObject(), kSetGameObjectName, {Arg::Text(name)});
}

// The code goes as an Int and the set as a Long; kinds and order must fit the native method's
// parameters.
void QorPermissionAdapter::requestRuntimePermissions(std::int32_t requestCode, std::int64_t permissions) {
    engine::native::CallVoid(AndroidHelper::getPermissionManagerAndroidObject(), kRequestRuntimePermissions,
                             {Arg::Int(requestCode), Arg::Long(permissions)});
}

}  // namespace hub

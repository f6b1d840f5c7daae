/*
 * Hands the callback object's name and the request to open the news view to the native adapter, on
 * a device platform only.
 */
#include "nativebridge/NewsBlastScript.hpp"

#include "nativebridge/DevicePlatform.hpp"
#include "nativebridge/QorInternalAdapter.hpp"

namespace hub {

void NewsBlastScript::SetGameObjectNameForNB(std::string_view name) {
    if (IsDevicePlatform()) QorInternalAdapter::getInstance().setGameObjName(name);
}

void NewsBlastScript::StartNews(bool /*isDebugMode*/) {
    if (IsDevicePlatform()) QorInternalAdapter::getInstance().doNewsBlast();
}

}  // namespace hub

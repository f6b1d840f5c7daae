#pragma once

#include "engine/native/sim/SimSingleton.hpp"

namespace engine::native::sim {

// "com.common.android.permission.PermissionHelper": answers a request with
// "onPermissionGranted", or "onPermissionDenied" when it asks for a bit the profile denies;
// the payload is the request code.
class SimPermissions : public SimSingleton {
public:
    static constexpr std::string_view kClassName = "com.common.android.permission.PermissionHelper";

    explicit SimPermissions(SimContext& context) : SimSingleton(context, std::string(kClassName)) {}

protected:
    void DefineMethods() override;
};

}  // namespace engine::native::sim

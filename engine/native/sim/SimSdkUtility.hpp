#pragma once

#include "engine/native/sim/SimInternalServices.hpp"

namespace engine::native::sim {

// "com.common.android.utils.TzkSDK": the readiness notice. Its answers ("OnNetworkIsReady"
// by default) go to the target registered with the internal services.
class SimSdkUtility : public SimSingleton {
public:
    static constexpr std::string_view kClassName = "com.common.android.utils.TzkSDK";

    SimSdkUtility(SimContext& context, const SimInternalServices& internal)
        : SimSingleton(context, std::string(kClassName)), internal_(internal) {}

    int ReadyNotices() const { return readyNotices_; }

protected:
    void DefineMethods() override;
    std::string ReactionTarget() const override { return internal_.Target(); }

private:
    const SimInternalServices& internal_;
    int readyNotices_ = 0;
};

}  // namespace engine::native::sim

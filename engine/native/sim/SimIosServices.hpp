#pragma once

#include "engine/native/sim/SimInternalServices.hpp"

#include <string>
#include <vector>

namespace engine::native::sim {

// "ios.InternalServices": the calls that only the iOS build makes (network check start,
// notification registration, language, sign-in, store page, installed apps). Reactions go
// to the target registered with the internal services.
class SimIosServices : public SimSingleton {
public:
    static constexpr std::string_view kClassName = "ios.InternalServices";

    SimIosServices(SimContext& context, const SimInternalServices& internal)
        : SimSingleton(context, std::string(kClassName)), internal_(internal) {}

    const std::string& Language() const { return language_; }
    const std::vector<std::string>& OpenedStores() const { return openedStores_; }

protected:
    void DefineMethods() override;
    std::string ReactionTarget() const override { return internal_.Target(); }

private:
    const SimInternalServices& internal_;
    std::string language_;
    std::vector<std::string> openedStores_;
};

}  // namespace engine::native::sim

#pragma once

#include "engine/native/sim/SimSingleton.hpp"

#include <vector>

namespace engine::native::sim {

// "ios.IOSNative": haptic feedback and the device kind on iOS.
class SimIosNative : public SimSingleton {
public:
    static constexpr std::string_view kClassName = "ios.IOSNative";

    explicit SimIosNative(SimContext& context) : SimSingleton(context, std::string(kClassName)) {}

    const std::vector<int>& Haptics() const { return haptics_; }

protected:
    void DefineMethods() override;

private:
    std::vector<int> haptics_;
};

}  // namespace engine::native::sim

#pragma once

#include <string>
#include <vector>

namespace engine {

// What the device tells about its hardware. The host fills it from the device (the simulated
// device's profile); the defaults describe a plain mid-range phone.
struct DeviceFacts {
    std::string graphicsInterface = "OpenGLES3";
    std::string graphicsVendor = "ARM";
    int graphicsVendorId = 5045;  // 0x13B5; Intel is 32902 (0x8086)
    int graphicsMemoryMB = 2048;
    int systemMemoryMB = 4096;
    int processorCount = 8;
    std::vector<std::string> qualityLevelNames{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};

    static const DeviceFacts& Current();
    static void Set(DeviceFacts facts);
    static void Reset();
};

}  // namespace engine

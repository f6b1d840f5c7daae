#pragma once

#include <cstdint>

namespace hub {

// How the native more-games page comes on screen.
enum MoreGameAnimationType : std::int32_t {
    MGAT_NORMAL = 0,
    MGAT_BOUNCE = 1,
    MGAT_EXPAND = 2,
};

}  // namespace hub

#pragma once

#include <cstdint>

namespace hub {

// The analytics services a session is started for, as bit flags (a 32-bit int natively).
enum class AnalyticsType : std::int32_t {
    AT_UNKNOWN = 0,
    AT_FLURRY = 1,
    AT_NATIVE = 2,
    AT_GOOGLE = 4,
    AT_QUANTCAST = 8,
};

constexpr AnalyticsType operator|(AnalyticsType a, AnalyticsType b) {
    return static_cast<AnalyticsType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}

}  // namespace hub

#pragma once

#include <algorithm>
#include <vector>

namespace hub::bench {

// The median of a run's timings or ratios (the mean of the middle two for an even count), the
// figure every benchmark reports against its anchor; 0 for none.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    if (n == 0) return 0.0;
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace hub::bench

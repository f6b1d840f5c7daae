#pragma once

#include <cstddef>

// Counts every call of the global operator new in this binary (replaced in AllocationCounter.cpp).
namespace geometrybench {

std::size_t AllocationCount();

}  // namespace geometrybench

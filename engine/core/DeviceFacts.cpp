/*
 * Holds one process-wide set of device facts, which Set replaces whole and Reset returns to the
 * struct's defaults.
 */
#include "engine/core/DeviceFacts.hpp"

#include <utility>

namespace engine {

namespace {

DeviceFacts& Stored() {
    static DeviceFacts facts;
    return facts;
}

}  // namespace

const DeviceFacts& DeviceFacts::Current() { return Stored(); }
void DeviceFacts::Set(DeviceFacts facts) { Stored() = std::move(facts); }
void DeviceFacts::Reset() { Stored() = DeviceFacts{}; }

}  // namespace engine

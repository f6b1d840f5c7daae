#include "engine/ui/events/BaseRaycaster.hpp"

#include <algorithm>

namespace engine {

namespace {

// Raycasters leave in OnDisabled, which runs before any of them is freed.
std::vector<BaseRaycaster*>& Registered() {
    static std::vector<BaseRaycaster*> all;
    return all;
}

}  // namespace

std::span<BaseRaycaster* const> BaseRaycaster::All() { return Registered(); }

void BaseRaycaster::OnEnabled() {
    auto& all = Registered();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void BaseRaycaster::OnDisabled() { std::erase(Registered(), this); }

}  // namespace engine

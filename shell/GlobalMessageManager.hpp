#pragma once

#include "engine/core/ManagerSingleton.hpp"

#include <string_view>

namespace hub {

// A named persistent object the launch sequence creates first.
class GlobalMessageManager : public engine::ManagerSingleton<GlobalMessageManager> {
public:
    static constexpr std::string_view kClassName = "GlobalMessageManager";

    static void RegisterType();
};

}  // namespace hub

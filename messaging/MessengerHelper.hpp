#pragma once

#include "engine/core/Behaviour.hpp"

namespace hub {

// The messenger's persistent object: whenever it is switched off, only permanent events stay.
class MessengerHelper : public engine::Behaviour {
public:
    void OnDisabled() override;
};

}  // namespace hub

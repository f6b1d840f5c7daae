#pragma once

#include "engine/native/sim/SimSingleton.hpp"

#include <cstdint>
#include <vector>

namespace engine::native::sim {

// The application's activity: an object of the host activity class, held by that class's
// "m_instance" and by the engine player class's "currentActivity". "quitGame" asks the
// running player to quit.
class SimActivity : public SimSingleton {
public:
    explicit SimActivity(SimContext& context);

    void Install() override;

    bool CanShowAd() const { return canShowAd_; }
    int VibratorQueries() const { return vibratorQueries_; }
    const std::vector<std::int64_t>& Vibrations() const { return vibrations_; }
    bool QuitRequested() const { return quit_; }

protected:
    void DefineMethods() override;

private:
    bool canShowAd_ = true;
    int vibratorQueries_ = 0;
    std::vector<std::int64_t> vibrations_;
    bool quit_ = false;
};

}  // namespace engine::native::sim

/*
 * Represents the app's host activity. Install publishes the object through static fields, and the
 * methods record what the program asks for so that the getters can report it. Only quitGame
 * reaches further, into the running player.
 */
#include "engine/native/sim/SimActivity.hpp"

#include "engine/core/Player.hpp"
#include "engine/native/NativeClass.hpp"
#include "engine/native/NativeNames.hpp"
#include "engine/native/NativeObject.hpp"
#include "engine/native/Runtime.hpp"

namespace engine::native::sim {

SimActivity::SimActivity(SimContext& context) : SimSingleton(context, std::string(HostActivityClass())) {}

void SimActivity::Install() {
    SimSingleton::Install();
    Class().StaticField(std::string(kHostActivityField), instance_);
    // Both names may be the same class; then this object's own class gets the second field too.
    if (PlayerActivityClass() == HostActivityClass()) {
        Class().StaticField(std::string(kCurrentActivityField), instance_);
    } else {
        context_.runtime.DefineClass(std::string(PlayerActivityClass())).StaticField(std::string(kCurrentActivityField), instance_);
    }
}

void SimActivity::DefineMethods() {
    Method("quitGame", "()V", [this](auto) {
        // The request is kept even when no player exists to be told.
        quit_ = true;
        if (Player::Exists()) Player::Current().Quit(0);
        return Result::None();
    });
    Method("setCanShowAd", "(Z)V", [this](auto args) {
        canShowAd_ = args[0].BoolValue();
        return Result::None();
    });
    Method("GetHasVibrator", "()V", [this](auto) {
        ++vibratorQueries_;
        return Result::None();
    });
    Method("VibrateCall", "(J)V", [this](auto args) {
        vibrations_.push_back(args[0].LongValue());
        return Result::None();
    });
}

}  // namespace engine::native::sim

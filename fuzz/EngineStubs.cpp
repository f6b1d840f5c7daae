// The readers need a few engine calls, not the engine behind them: the component types and the
// player pull in the frame loop, which clang cannot build with coverage. Fuzz builds run with
// no player and register no component types.
#include "engine/core/Player.hpp"

namespace engine {
void RegisterCoreTypes() {}
bool Player::Exists() { return false; }
}  // namespace engine

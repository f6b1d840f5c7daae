// The readers need a few engine calls, not the engine behind them: the component types and the
// player pull in the frame loop, which clang cannot build with coverage. Fuzz builds run with
// no player, register no component types and store no assets.
#include "engine/assets/AssetStore.hpp"
#include "engine/core/Player.hpp"

namespace engine {
void RegisterCoreTypes() {}
bool Player::Exists() { return false; }
// Readers make their assets for a pack to own; one that stores into the engine's store is a
// fault the fuzzer reports.
AssetObject& AssetStore::Add(std::unique_ptr<AssetObject>) { __builtin_trap(); }
}  // namespace engine

#pragma once

#include <functional>
#include <string>

namespace engine {

// The process-wide stores that own objects (the asset pack pool, the built-in resources, the
// asset store) register here how to empty themselves. The player empties them all when it
// goes: after its scenes, so nothing in a scene still uses an asset, and before its own parts
// (a graphics or audio device), so that an asset can still hand its device handle back.
// Main thread only.
class ProcessStores {
public:
    // Stores of an earlier stage are emptied first.
    enum class Stage {
        Holders,  // stores that own assets through others (packs, built-in resources)
        Objects,  // the asset store itself: whatever the holders left
        Devices,  // output devices (audio), after every asset that plays on them
    };

    static void Register(Stage stage, std::string name, std::function<void()> release);
    // Empties every registered store, stage by stage, in registration order within a stage. A
    // store whose release throws is logged by name and the others still run.
    static void ReleaseAll();
};

}  // namespace engine

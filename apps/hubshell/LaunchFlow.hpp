#pragma once

#include <string>

namespace hub {

// The player's start: install the shipped packs on the first start, update the hub's packs
// from the content server when one is known, then hand over to the scripts ("Comm/Main.lua").
// Each stage is logged as "hubshell: ..." so a user can follow the run.
class LaunchFlow {
public:
    enum class Stage { Idle, Installing, Updating, Scripts };

    // updateFromServer: whether a content server is known (else the update is skipped).
    void Start(bool updateFromServer);
    Stage Current() const { return stage_; }

private:
    void Installed(const std::string& app);
    void Updated(const std::string& outcome);
    void StartScripts();

    Stage stage_ = Stage::Idle;
    bool updateFromServer_ = false;
};

}  // namespace hub

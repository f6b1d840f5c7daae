/*
 * Turns the order of the engine's lifecycle calls into a list of strings a test can compare.
 * Recorders sharing one journal show their steps interleaved, told apart by tag.
 */
#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/SceneObject.hpp"

#include <string>
#include <vector>

namespace hub::test {

// Writes every lifecycle step it receives into a shared journal as "name:step".
class Recorder : public engine::Behaviour {
public:
    // The journal is not owned and must outlive the component, whose last entry comes at its
    // destruction. With null only the two counters work.
    explicit Recorder(std::vector<std::string>* journal = nullptr, std::string tag = "r")
        : journal_(journal), tag_(std::move(tag)) {}

    void OnCreate() override { Note("create"); }
    void OnEnabled() override { Note("enabled"); }
    void OnStartStep() override { Note("start"); }
    void OnFrameStep() override { Note("frame"); ++frames; }
    void OnPhysicsStep() override { Note("physics"); ++physicsSteps; }
    void OnLateStep() override { Note("late"); }
    void OnDisabled() override { Note("disabled"); }
    void OnDestroyed() override { Note("destroyed"); }

    int frames = 0;
    int physicsSteps = 0;

private:
    void Note(const char* step) {
        if (journal_) journal_->push_back(tag_ + ":" + step);
    }
    std::vector<std::string>* journal_;
    std::string tag_;
};

}  // namespace hub::test

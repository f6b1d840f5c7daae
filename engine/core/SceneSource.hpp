#pragma once

namespace engine {

class SceneObject;
class Transform;

// Something a tree of scene objects is built from (a loaded template). Code that knows only
// the core, such as the script surface of scene objects, builds trees through it without
// knowing where a tree is described.
class SceneSource {
public:
    // The new tree's root, under `parent` when given, else at the root of the active scene;
    // null (with an error line) when the tree cannot be built.
    virtual SceneObject* Instantiate(Transform* parent = nullptr) const = 0;

protected:
    SceneSource() = default;
    SceneSource(const SceneSource&) = default;
    SceneSource& operator=(const SceneSource&) = default;
    ~SceneSource() = default;
};

}  // namespace engine

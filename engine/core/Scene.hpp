#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// A loaded scene: a name, a build index and the objects it owns (all of them, not only roots).
class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }

    SceneObject& CreateObject(std::string name);
    std::vector<SceneObject*> RootObjects() const;
    std::size_t ObjectCount() const { return objects_.size(); }
    bool Owns(const SceneObject& object) const;

    // Moves ownership of one object (not its children) between scenes.
    std::unique_ptr<SceneObject> Release(SceneObject& object);
    void Adopt(std::unique_ptr<SceneObject> object);

    // Destroys every object now (used when the scene is unloaded).
    void DestroyAll();

private:
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

// Moves ownership of an object and all its descendants to another scene.
void MoveObjectTree(SceneObject& root, Scene& to);

}  // namespace engine

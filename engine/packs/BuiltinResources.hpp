#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/core/Routine.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Sprite;

// The built-in resource store: assets that ship with the application itself, addressed by a
// path without extension ("ui/icon" finds "ui/icon.png"). They are loose files in the folder
// "Resources" of the application data folder (the build copies them next to the program; see
// docs/content-format.md); SetRoot points elsewhere. Loaded objects are shared by later loads
// of the same path and type until UnloadAsset hands them back. Main thread only.
class BuiltinResources {
public:
    static void SetRoot(std::filesystem::path root);  // empty: the default again
    static std::filesystem::path Root();

    // Null when no file of a fitting extension exists, the path leaves the store, or the file
    // does not decode (an error line says why).
    static AssetObject* Load(std::string_view path, AssetType type);
    template <class T>
    static T* Load(std::string_view path) {
        return dynamic_cast<T*>(Load(path, T::kType));
    }
    // The sprites of the image at `path`: those its sheet "<path>.xml" names, else one sprite
    // over the whole image.
    static std::vector<Sprite*> LoadAllSprites(std::string_view path);

    // Destroys an object this store loaded (and forgets it); other objects are left alone.
    static void UnloadAsset(const AssetObject& object);
    static void UnloadAll();
};

// An asynchronous load from the built-in store. The file is read when the request is made;
// the answer is there for whoever waits on it from the next frame on.
class ResourceRequest : public WaitObject {
public:
    ResourceRequest(std::string path, AssetType type);
    bool KeepWaiting() override { return false; }
    bool IsDone() const { return true; }
    AssetObject* Asset() const;

private:
    InstanceId asset_ = kNoInstance;
};

}  // namespace engine

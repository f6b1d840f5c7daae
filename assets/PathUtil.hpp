#pragma once

#include <string>

namespace hub {

// The three location prefixes the asset, resource and audio managers put in front of relative
// URLs. Each ends in "/".
class PathUtil {
public:
    // The packaged (read-only content) folder as requests address it: on Android with a package
    // archive "jar:file://<archive>!/assets/", otherwise "file://<content folder>/".
    static std::string streamingAssetPath();
    // "file://" + the persistent data folder + "/".
    static std::string persistentDataPath();
    // "file://" + the temporary cache folder + "/".
    static std::string temporaryCachePath();
};

}  // namespace hub

#pragma once

#include <string>
#include <string_view>

namespace engine {

// Small integer, float and text settings that survive restarts. They live in memory and are
// written to "storedsettings.json" in the persistent data folder by Save(). A write goes to a
// temporary file that is then renamed, so a crash never leaves a half-written file.
// Main thread only.
class StoredSettings {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the file; false (and an error line) when it cannot be written.
    static bool Save();
    // Forgets what is in memory; the next read loads the file of the current persistent folder.
    static void Reload();

    static std::string FilePath();
};

}  // namespace engine

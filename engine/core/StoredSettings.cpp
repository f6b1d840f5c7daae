/*
 * Keeps typed settings in one process-wide map, filled from a JSON file on first use and written
 * back by Save(). Reads, changes and Save() reach the map through Loaded(), which reloads whenever
 * the current file path differs from the one the values came from. Setters and deletions touch
 * memory only, so unsaved changes are lost when the path changes or Reload() is called. Each entry
 * is stored with a type tag, which lets ints and floats come back as what they were.
 */
#include "engine/core/StoredSettings.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <variant>

namespace engine {

namespace {

namespace fs = std::filesystem;
using Setting = std::variant<int, float, std::string>;

struct SettingsState {
    // Empty until the first load and after Reload(); empty compares unequal to any path, which
    // triggers a load.
    std::optional<std::string> loadedFrom;  // the file the values came from
    // std::less<> allows lookups by string_view without building a string.
    std::map<std::string, Setting, std::less<>> values;
};

SettingsState& State() {
    static SettingsState state;
    return state;
}

void LoadFile(SettingsState& state, const std::string& path) {
    state.values.clear();
    // Set before the file is opened, so a missing or damaged file counts as loaded and is not
    // tried again on each access.
    state.loadedFrom = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;  // nothing stored yet
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off; bad text gives a discarded value instead.
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Warning("StoredSettings: " + path + " is damaged; starting with no settings.");
        return;
    }
    for (const auto& [key, entry] : json.items()) {
        // A malformed entry is skipped alone and the others still load.
        if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) continue;
        const auto& type = entry["type"];
        const auto& value = entry["value"];
        if (type == "int" && value.is_number_integer()) state.values[key] = value.get<int>();
        // Accepts whole numbers too: a float entry with the value 2 loads as 2.0f.
        if (type == "float" && value.is_number()) state.values[key] = value.get<float>();
        if (type == "string" && value.is_string()) state.values[key] = value.get<std::string>();
    }
}

SettingsState& Loaded() {
    auto& state = State();
    auto path = StoredSettings::FilePath();
    if (state.loadedFrom != path) LoadFile(state, path);
    return state;
}

// The stored type must match exactly, with no conversion. After SetInt("volume", 1),
// GetFloat("volume", 0.5f) returns 0.5.
template <class T>
std::optional<T> Read(std::string_view key) {
    auto& values = Loaded().values;
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    if (auto* value = std::get_if<T>(&it->second)) return *value;
    return std::nullopt;
}

}  // namespace

std::string StoredSettings::FilePath() {
    return (fs::path(Application::Folders().persistentData) / "storedsettings.json").string();
}

int StoredSettings::GetInt(std::string_view key, int defaultValue) { return Read<int>(key).value_or(defaultValue); }
float StoredSettings::GetFloat(std::string_view key, float defaultValue) {
    return Read<float>(key).value_or(defaultValue);
}
std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) {
    return Read<std::string>(key).value_or(std::string(defaultValue));
}

// Assignment replaces the old type along with the value, so a key holds one type at a time.
void StoredSettings::SetInt(std::string_view key, int value) { Loaded().values[std::string(key)] = value; }
void StoredSettings::SetFloat(std::string_view key, float value) { Loaded().values[std::string(key)] = value; }
void StoredSettings::SetString(std::string_view key, std::string_view value) {
    Loaded().values[std::string(key)] = std::string(value);
}

bool StoredSettings::HasKey(std::string_view key) { return Loaded().values.contains(key); }

void StoredSettings::DeleteKey(std::string_view key) {
    auto& values = Loaded().values;
    if (auto it = values.find(key); it != values.end()) values.erase(it);
}

void StoredSettings::DeleteAll() { Loaded().values.clear(); }

bool StoredSettings::Save() {
    auto& state = Loaded();
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, setting] : state.values) {
        std::visit(
            [&, &name = key](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                // These tags must match the ones LoadFile compares against, or the entries are
                // skipped on the next load.
                const char* type = std::is_same_v<T, int> ? "int" : std::is_same_v<T, float> ? "float" : "string";
                json[name] = {{"type", type}, {"value", value}};
            },
            setting);
    }
    const fs::path path = FilePath();
    const fs::path temporary = path.string() + ".tmp";
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    {
        // The enclosing block closes the file before it is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << json.dump(1);
        // Pushes buffered text out now, so that a write error shows in the check below.
        out.flush();
        if (!out) {
            Log::Error("StoredSettings: cannot write " + temporary.string());
            return false;
        }
    }
    // Replaces the old file; if it fails, the old file stays. Success also clears any error left
    // by create_directories.
    fs::rename(temporary, path, error);
    if (error) {
        Log::Error("StoredSettings: cannot replace " + path.string() + ": " + error.message());
        return false;
    }
    return true;
}

void StoredSettings::Reload() { State().loadedFrom.reset(); }

}  // namespace engine

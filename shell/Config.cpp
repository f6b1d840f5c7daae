/*
 * Turns the text of config.json into a Config without throwing on bad input. Parse starts from a
 * default record and overwrites one field at a time, so whatever is missing, null or wrongly typed
 * simply stays at its default. The helpers collect the names of wrongly typed keys in a shared
 * list, which becomes one message at the end. DirectoryName has its own, simpler parser.
 */
#include "shell/Config.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace hub {

namespace {

using nlohmann::json;

// Reads one key into `target` when present with the right type; notes a wrong type.
template <class T, class Check>
void ReadKey(const json& object, const char* key, T& target, Check isRightType, std::vector<std::string>& wrong) {
    // A null value counts as missing and is not reported. The type check has to come before get,
    // which throws when the JSON type does not fit.
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    if (!isRightType(*it)) {
        wrong.emplace_back(key);
        return;
    }
    target = it->template get<T>();
}

void ReadTextList(const json& object, const char* key, std::vector<std::string>& target,
                  std::vector<std::string>& wrong) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_array()) {
        wrong.emplace_back(key);
        return;
    }
    // Items are gathered in a separate list so that one bad item rejects the whole key: ["a", 5]
    // leaves the target untouched instead of half filled. An empty array is valid and gives an
    // empty list.
    std::vector<std::string> values;
    for (const auto& item : *it) {
        if (!item.is_string()) {
            wrong.emplace_back(key);
            return;
        }
        values.push_back(item.get<std::string>());
    }
    target = std::move(values);
}

bool IsInteger(const json& v) {
    // Whole numbers written as 3.0 are accepted; 3.5 is not, nor is anything an int cannot hold.
    if (!v.is_number()) return false;
    // The range is tested as a double, before the callers cast to int, since casting a value out
    // of range is undefined. 3e2 passes as 300; 2147483648 is one too large and fails.
    const double value = v.get<double>();
    return std::trunc(value) == value && value >= std::numeric_limits<int>::min() &&
           value <= std::numeric_limits<int>::max();
}

}  // namespace

Config Config::Parse(std::string_view text, std::string* problems) {
    Config config;
    // The last argument turns exceptions off, so broken text gives a discarded value that is
    // tested below.
    auto parsed = json::parse(text.begin(), text.end(), nullptr, false);
    // The caller's string is written only when there is a problem and is never cleared, so it
    // should be empty on entry.
    auto report = [problems](std::string message) {
        if (problems) *problems = std::move(message);
    };
    if (parsed.is_discarded()) {
        report("config.json is not valid JSON; the defaults are used");
        return config;
    }
    if (!parsed.is_object()) {
        report("config.json does not hold a JSON object; the defaults are used");
        return config;
    }
    std::vector<std::string> wrong;
    auto isBool = [](const json& v) { return v.is_boolean(); };
    auto isText = [](const json& v) { return v.is_string(); };
    if (auto it = parsed.find("wrapVersion"); it != parsed.end() && !it->is_null()) {
        if (IsInteger(*it)) config.wrapVersion = static_cast<int>(it->get<double>()); else wrong.emplace_back("wrapVersion");
    }
    if (auto it = parsed.find("resVersion"); it != parsed.end() && !it->is_null()) {
        if (IsInteger(*it)) config.resVersion = static_cast<int>(it->get<double>()); else wrong.emplace_back("resVersion");
    }
    ReadKey(parsed, "prelaunch", config.prelaunch, isBool, wrong);
    ReadKey(parsed, "testLocalUrl", config.testLocalUrl, isBool, wrong);
    ReadKey(parsed, "iosLocalPro", config.iosLocalPro, isText, wrong);
    ReadKey(parsed, "androidLocalPro", config.androidLocalPro, isText, wrong);
    ReadTextList(parsed, "exclude_files_from_ios", config.exclude_files_from_ios, wrong);
    ReadTextList(parsed, "exclude_files_from_android", config.exclude_files_from_android, wrong);
    ReadTextList(parsed, "exclude_files_from_huawei", config.exclude_files_from_huawei, wrong);
    ReadTextList(parsed, "subappName", config.subappName, wrong);
    if (!wrong.empty()) {
        // Two bad keys give, for example: wrong value type for "prelaunch" "subappName".
        std::string message = "config.json: wrong value type for";
        for (const auto& key : wrong) message += " \"" + key + "\"";
        report(message + "; those keys keep their defaults");
    }
    return config;
}

std::optional<DirectoryName> DirectoryName::Parse(std::string_view text) {
    auto parsed = json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    DirectoryName record;
    // A missing or non-text name still gives a record, with an empty name; only text that is not a
    // JSON object gives nullopt.
    if (auto it = parsed.find("directoryname"); it != parsed.end() && it->is_string()) {
        record.directoryname = it->get<std::string>();
    }
    return record;
}

}  // namespace hub

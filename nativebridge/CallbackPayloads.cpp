/*
 * Turns the device's JSON callback texts into plain structs. Each reader first gets an object from
 * ParseObject, then builds a struct with its defaults and lets ReadText and ReadInt overwrite the
 * fields whose keys hold a fitting value. A bad field therefore passes silently, while text that
 * is no JSON object ends the reader with an exception.
 */
#include "nativebridge/CallbackPayloads.hpp"

#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>

namespace hub {

namespace {

nlohmann::json ParseObject(std::string_view json) {
    // Parsing does not throw here: malformed text becomes a discarded value, so it ends in the
    // same runtime_error as valid JSON of another kind, such as an array.
    auto value = nlohmann::json::parse(json, nullptr, false);
    if (!value.is_object()) throw std::runtime_error("callback payload is not a JSON object");
    return value;
}

void ReadText(const nlohmann::json& object, const char* key, std::string& out) {
    if (auto it = object.find(key); it != object.end() && it->is_string()) out = it->get<std::string>();
}

void ReadInt(const nlohmann::json& object, const char* key, int& out) {
    auto it = object.find(key);
    // A number written with a fraction, such as 5.0, is a float to the library and is ignored.
    if (it == object.end() || !it->is_number_integer()) return;
    // Out-of-range numbers from the device keep the default rather than wrapping.
    if (it->is_number_unsigned()) {
        // The library stores a parsed number without a minus sign as unsigned, so it is compared
        // as unsigned: a volume of 3000000000 exceeds 2147483647 and leaves the default of -100.
        const auto value = it->get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) out = static_cast<int>(value);
        return;
    }
    const auto value = it->get<std::int64_t>();
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) out = static_cast<int>(value);
}

}  // namespace

MicrophoneStatus CallbackPayloads::ReadMicrophoneStatus(std::string_view json) {
    const auto object = ParseObject(json);
    MicrophoneStatus status;
    ReadInt(object, "volume", status.volume);
    ReadText(object, "error", status.error);
    ReadText(object, "state", status.state);
    return status;
}

PickImageFinished CallbackPayloads::ReadPickImageFinished(std::string_view json) {
    const auto object = ParseObject(json);
    PickImageFinished picked;
    ReadText(object, "path", picked.path);
    return picked;
}

AdClass CallbackPayloads::ReadAdClass(std::string_view json) {
    const auto object = ParseObject(json);
    AdClass ad;
    ReadInt(object, "ad_type", ad.ad_type);
    ReadText(object, "error_msg", ad.error_msg);
    ReadText(object, "ad_id", ad.ad_id);
    return ad;
}

RewardClass CallbackPayloads::ReadRewardClass(std::string_view json) {
    const auto object = ParseObject(json);
    RewardClass reward;
    ReadText(object, "item_name", reward.item_name);
    ReadInt(object, "amount", reward.amount);
    ReadInt(object, "isskipped", reward.isskipped);
    return reward;
}

}  // namespace hub

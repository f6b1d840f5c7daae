#pragma once

#include <string>
#include <string_view>

namespace hub {

// "MicrophoneStatusInfo": one reading while blow detection runs.
struct MicrophoneStatus {
    int volume = -100;
    std::string error;
    std::string state;
};

// "OnPickImageFinished": where the picked picture was stored.
struct PickImageFinished {
    std::string path;
};

// An advertisement callback: which type, and the error of a failed showing.
struct AdClass {
    int ad_type = -1;
    std::string error_msg;
    std::string ad_id;
};

// "OnRewarded": what the rewarded video gave.
struct RewardClass {
    std::string item_name;
    int amount = 0;
    int isskipped = 0;
};

// Readers of the JSON payloads the device sends to the hub. A missing key or one of the wrong
// type keeps its default; text that is not a JSON object throws std::runtime_error.
class CallbackPayloads {
public:
    static MicrophoneStatus ReadMicrophoneStatus(std::string_view json);
    static PickImageFinished ReadPickImageFinished(std::string_view json);
    static AdClass ReadAdClass(std::string_view json);
    static RewardClass ReadRewardClass(std::string_view json);
};

}  // namespace hub

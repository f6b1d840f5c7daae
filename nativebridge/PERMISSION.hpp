#pragma once

#include <cstdint>

namespace hub {

// Runtime permissions as bit flags; the native side receives the set as a 64-bit integer.
enum class PERMISSION : std::int64_t {
    kReadCalendar = 1,
    kWriteCalendar = 2,
    kCamera = 4,
    kReadContacts = 8,
    kWriteContacts = 16,
    kGetAccounts = 32,
    kAccessFineLocation = 64,
    kAccessCoraseLocation = 128,
    kRecordAudio = 256,
    kReadPhoneState = 512,
    kCallPhone = 1024,
    kReadCallLog = 2048,
    kWriteCallLog = 4096,
    kAddVoicemail = 8192,
    kUseSIP = 16384,
    kProcessOutgoingCalls = 32768,
    kBodySensors = 65536,
    kSendSMS = 131072,
    kReadSMS = 262144,
    kReceiveSMS = 524288,
    kReceiveWapPush = 1048576,
    kReceiveMMS = 2097152,
    kReadExternalStorage = 4194304,
    kWriteExternalStorage = 8388608,
};

constexpr PERMISSION operator|(PERMISSION a, PERMISSION b) {
    return static_cast<PERMISSION>(static_cast<std::int64_t>(a) | static_cast<std::int64_t>(b));
}
constexpr PERMISSION operator&(PERMISSION a, PERMISSION b) {
    return static_cast<PERMISSION>(static_cast<std::int64_t>(a) & static_cast<std::int64_t>(b));
}

}  // namespace hub

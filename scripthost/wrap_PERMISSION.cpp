/*
 * Publishes the PERMISSION enum to Lua as named integer values, converted while compiling.
 */
#include "engine/lua/Binder.hpp"
#include "nativebridge/PERMISSION.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

// Being constexpr, this lets the whole table below be a compile-time constant. The numbers come
// from the enum itself, so renumbering it needs no edit here.
constexpr auto V(PERMISSION p) { return static_cast<std::int64_t>(p); }

// The order of the rows has no effect on the values, but an enumerator without a row has no name
// in Lua. Names are script-visible spelling, kAccessCoraseLocation included, and changing one
// breaks scripts that use it. The empty last row marks the end.
constexpr EnumValue kValues[] = {
    {"kReadCalendar", V(PERMISSION::kReadCalendar)},
    {"kWriteCalendar", V(PERMISSION::kWriteCalendar)},
    {"kCamera", V(PERMISSION::kCamera)},
    {"kReadContacts", V(PERMISSION::kReadContacts)},
    {"kWriteContacts", V(PERMISSION::kWriteContacts)},
    {"kGetAccounts", V(PERMISSION::kGetAccounts)},
    {"kAccessFineLocation", V(PERMISSION::kAccessFineLocation)},
    {"kAccessCoraseLocation", V(PERMISSION::kAccessCoraseLocation)},
    {"kRecordAudio", V(PERMISSION::kRecordAudio)},
    {"kReadPhoneState", V(PERMISSION::kReadPhoneState)},
    {"kCallPhone", V(PERMISSION::kCallPhone)},
    {"kReadCallLog", V(PERMISSION::kReadCallLog)},
    {"kWriteCallLog", V(PERMISSION::kWriteCallLog)},
    {"kAddVoicemail", V(PERMISSION::kAddVoicemail)},
    {"kUseSIP", V(PERMISSION::kUseSIP)},
    {"kProcessOutgoingCalls", V(PERMISSION::kProcessOutgoingCalls)},
    {"kBodySensors", V(PERMISSION::kBodySensors)},
    {"kSendSMS", V(PERMISSION::kSendSMS)},
    {"kReadSMS", V(PERMISSION::kReadSMS)},
    {"kReceiveSMS", V(PERMISSION::kReceiveSMS)},
    {"kReceiveWapPush", V(PERMISSION::kReceiveWapPush)},
    {"kReceiveMMS", V(PERMISSION::kReceiveMMS)},
    {"kReadExternalStorage", V(PERMISSION::kReadExternalStorage)},
    {"kWriteExternalStorage", V(PERMISSION::kWriteExternalStorage)},
    {},
};

}  // namespace

void OpenPERMISSION(LuaState& lua) { RegisterEnum<PERMISSION>(lua, "", "PERMISSION", kValues); }

}  // namespace hub

// Native callback payloads the hub reads: microphone readings, picked-picture answers, advertisement callbacks and alert tables.
#include "fuzz/FuzzInput.hpp"
#include "nativebridge/CallbackPayloads.hpp"
#include "nativebridge/LocalizationTable.hpp"

#include <stdexcept>

// Feeds the same text to each reader in turn. A std::runtime_error counts as a proper refusal;
// another exception type escapes and ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    const auto text = hub::fuzz::AsText(data, size);
    // Each reader has its own try block, so a refusal by one does not keep the later ones from
    // seeing the input.
    try {
        (void)hub::CallbackPayloads::ReadMicrophoneStatus(text);
    } catch (const std::runtime_error&) {
    }
    try {
        (void)hub::CallbackPayloads::ReadPickImageFinished(text);
    } catch (const std::runtime_error&) {
    }
    try {
        (void)hub::CallbackPayloads::ReadAdClass(text);
    } catch (const std::runtime_error&) {
    }
    try {
        (void)hub::CallbackPayloads::ReadRewardClass(text);
    } catch (const std::runtime_error&) {
    }
    // Not in a try block: the table parser is expected to accept any text without throwing.
    for (const auto& [key, value] : hub::LocalizationTable::Parse(text)) {
        hub::fuzz::Require(key.find('\n') == std::string::npos && value.find('=') == std::string::npos,
                           "a table entry holds one line and no second equals sign");
    }
    return 0;
}

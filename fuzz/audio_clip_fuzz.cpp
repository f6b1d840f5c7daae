// Sound bytes from a pack, a file or a server, decoded as a clip would decode them. Any input
// gives a sound or a reason, never a crash or a hang.
#include "engine/audio/sndfile/SoundFileDecoder.hpp"
#include "fuzz/FuzzInput.hpp"

#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    std::string problem;
    const auto sound = engine::SoundFileDecoder::Decode(std::as_bytes(std::span(data, size)), problem);
    if (sound && (sound->channels <= 0 || sound->frequency <= 0 || sound->frames <= 0)) __builtin_trap();
    if (!sound && problem.empty()) __builtin_trap();
    return 0;
}
